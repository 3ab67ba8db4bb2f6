// Starts a development server of this repository that prints
// "READY port=<n> control=<n>" once it listens, and waits for that line.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

/** Resolves with the child and its two ports; rejects with its standard error when it exits first. */
export async function startReadyProcess(name, args, options) {
  const child = spawn(process.execPath, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
  const errors = [];
  child.stderr.on('data', (chunk) => errors.push(chunk.toString()));
  const ready = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      const match = /^READY port=(\d+) control=(\d+)/.exec(line);
      if (match) resolve({ port: Number(match[1]), control: Number(match[2]) });
      else reject(new Error(line));
      lines.on('line', () => {});
    });
    child.once('exit', (code) => reject(new Error(`${name} exited (${code}): ${errors.join('')}`)));
  });
  return { child, ...ready };
}

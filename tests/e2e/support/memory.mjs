// The memory of the program under test: the proportional set size (PSS) of
// every process started with its home (the program and its web processes).
import { readFile } from 'node:fs/promises';
import { processesWithHome } from './program.mjs';

/** PSS in KiB: the total, and by process name. */
export async function pss(home) {
  const byName = {};
  for (const pid of await processesWithHome(home)) {
    try {
      const name = (await readFile(`/proc/${pid}/comm`, 'utf8')).trim();
      if (name === 'WebKitWebDriver') continue; // the test's driver, not the program
      const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8');
      byName[name] = (byName[name] ?? 0) + Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // Ended meanwhile.
    }
  }
  return { total: Object.values(byName).reduce((a, b) => a + b, 0), byName };
}

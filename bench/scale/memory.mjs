// The program's proportional set size (PSS): the program process and its WebKit web
// process, found by the home the program was started with, read from smaps_rollup.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { programPath } from '../../tests/e2e/support/program.mjs';

// Process names as /proc/PID/comm holds them: at most 15 characters.
const counted = new Set([path.basename(programPath).slice(0, 15), 'WebKitWebProces']);

/**
 * PSS in KiB of the program and its web process, in all and by process name, and their
 * private memory (which, unlike PSS, does not move with other programs sharing their libraries).
 */
export async function pss(home) {
  const marker = `\0HOME=${home}\0`;
  const byName = {};
  let priv = 0;
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const name = (await readFile(`/proc/${entry}/comm`, 'utf8')).trim();
      if (!counted.has(name)) continue;
      if (!`\0${await readFile(`/proc/${entry}/environ`, 'latin1')}`.includes(marker)) continue;
      const rollup = await readFile(`/proc/${entry}/smaps_rollup`, 'utf8');
      const field = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
      byName[name] = (byName[name] ?? 0) + field('Pss');
      priv += field('Private_Clean') + field('Private_Dirty');
    } catch {
      // Ended meanwhile, or not ours.
    }
  }
  return { total: Object.values(byName).reduce((a, b) => a + b, 0), byName, private: priv };
}

/**
 * PSS once the page has been quiet for `ms` (the web process gives freed memory back lazily),
 * or with `samples`, the smallest of that many more a second apart: what stays, not a peak
 * between two collections.
 */
export async function settledPss(program, ms = 3000, samples = 1) {
  await delay(ms);
  let least = await pss(program.home);
  for (let i = 1; i < samples; i++) {
    await delay(1000);
    const next = await pss(program.home);
    if (next.total < least.total) least = next;
  }
  return least;
}

export const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

// Drives the real program against the reference server through the screenshots page and
// prints the memory ratio; see ./run.
import { readdir, readFile } from 'node:fs/promises';
import { setTimeout as delay } from 'node:timers/promises';
import { Program } from '../../tests/e2e/support/program.mjs';
import { ReferenceServer, demoAccounts } from '../../tests/e2e/support/reference_server.mjs';
import { openConsole } from '../../tests/e2e/support/console.mjs';
import { click, css, openPage } from '../../tests/e2e/support/screens.mjs';

const pages = 50;
const images = 100;

/** PSS in KiB of every process started with the program's home (the program and its web processes), by name. */
async function pss(home) {
  const marker = `\0HOME=${home}\0`;
  const byName = {};
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!`\0${await readFile(`/proc/${entry}/environ`, 'latin1')}`.includes(marker)) continue;
      const rollup = await readFile(`/proc/${entry}/smaps_rollup`, 'utf8');
      const name = (await readFile(`/proc/${entry}/comm`, 'utf8')).trim();
      byName[name] = (byName[name] ?? 0) + Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // Ended meanwhile.
    }
  }
  return { total: Object.values(byName).reduce((a, b) => a + b, 0), byName };
}

const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const parts = ({ byName }) => Object.entries(byName).map(([name, kib]) => `${name} ${mib(kib)}`).join(', ');

/** Memory once the page has been quiet for a moment (the web process returns freed memory lazily). */
async function settled(program) {
  await delay(3000);
  return pss(program.home);
}

const cardIds = (program) =>
  program.execute(() => [...document.querySelectorAll('[data-testid="screenshot-card"]')].map((card) => card.dataset.id));

/** Scrolls through the grid until every card's thumbnail has arrived (a card that passes too fast is not asked for). */
async function loadThumbnails(program) {
  const allLoaded = () =>
    program.execute(() => {
      const cards = document.querySelectorAll('[data-testid="screenshot-card"]');
      return cards.length > 0 && document.querySelectorAll('[data-testid="screenshot-thumbnail"]').length === cards.length;
    });
  for (let pass = 0; pass < 5 && !(await allLoaded()); pass++) {
    for (let top = 0; ; top += 250) {
      const more = await program.execute((y) => {
        const view = document.querySelector('[data-testid="view-screenshots"]');
        view.scrollTop = y;
        return y < view.scrollHeight - view.clientHeight;
      }, top);
      await delay(400);
      if (!more) break;
    }
    await delay(1000);
  }
  if (!(await allLoaded())) throw new Error('thumbnails missing after five passes');
  await program.execute(() => {
    document.querySelector('[data-testid="view-screenshots"]').scrollTop = 0;
  });
}

const server = await ReferenceServer.start();
const program = await Program.start();
try {
  await openConsole(program, server, demoAccounts.admin);
  await openPage(program, 'screenshots');
  // Every day, so that there are enough pages.
  await click(program, 'screenshots-day');
  await click(program, css('[data-testid="screenshots-day-calendar"] .kx-link-button--muted'));
  await program.waitFor(() => /^25 of \d{4,}/.test(document.querySelector('[data-testid="screenshots-count"]')?.textContent));
  await loadThumbnails(program);
  const first = await settled(program);

  let opened = 0;
  for (let page = 2; page <= pages + 1; page++) {
    const before = (await cardIds(program))[0];
    await click(program, 'screenshots-pager-next');
    await program.waitFor((id) => document.querySelector('[data-testid="screenshot-card"]')?.dataset.id !== id, { args: [before] });
    await loadThumbnails(program);
    for (const id of await cardIds(program)) {
      if (opened === images || page > pages) break;
      await click(program, css(`[data-testid="screenshot-card"][data-id="${id}"]`));
      await program.waitFor(() => {
        const image = document.querySelector('[data-testid="viewer-image"]');
        return image?.complete && image.naturalWidth > 0;
      }, { timeout: 30000 });
      await click(program, 'viewer-close');
      opened++;
    }
  }
  const last = await settled(program);
  console.log(`PSS after the first page: ${mib(first.total)} (${parts(first)})`);
  console.log(`PSS after ${pages} pages and ${opened} full images: ${mib(last.total)} (${parts(last)})`);
  console.log(`ratio: ${(last.total / first.total).toFixed(2)} (target <= 1.3)`);
} finally {
  await program.stop();
  await server.stop();
}

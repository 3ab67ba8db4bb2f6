import { Program } from './support/program.mjs';
import { ReferenceServer } from './support/reference_server.mjs';
import { click, openConsole } from './support/console.mjs';
import { setTimeout as delay } from 'node:timers/promises';
const server = await ReferenceServer.start();
const program = await Program.start();
try {
  await openConsole(program, server);
  await program.execute(() => { window.__errs = []; window.addEventListener('error', (e) => window.__errs.push(String(e.message))); });
  await click(program, '.sidebar__item[data-page="monitoring"]');
  await delay(4000);
  console.log(await program.execute(() => {
    const v = document.querySelector('[data-testid="view-monitoring"]');
    return { html: v ? v.outerHTML.slice(0, 1500) : document.body.innerHTML.slice(0, 1500), errs: window.__errs };
  }));
  await program.screenshot('/tmp/tl-dbg/mon.png');
} finally {
  await program.stop(); await server.stop();
}

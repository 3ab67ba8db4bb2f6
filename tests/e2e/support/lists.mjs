// Steps shared by the tests of the list views: opening a page, choosing in a drop-down,
// searching, waiting for what the program asked the server for, and saving through the
// native save dialog.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { setTimeout as delay } from 'node:timers/promises';
import { click } from './console.mjs';

const run = promisify(execFile);

/** Opens a page from the sidebar and waits until its list has loaded. */
export async function openPage(program, id) {
  await click(program, `.sidebar__item[data-page="${id}"]`);
  await waitForState(program, id, 'ready');
}

export const waitForState = (program, id, state) =>
  program.waitFor(
    (css, wanted) => document.querySelector(css)?.dataset.state === wanted,
    { args: [`[data-testid="view-${id}"]`, state] },
  );

/** Picks the option labelled `label` in the drop-down `testId`. */
export async function choose(program, testId, label) {
  await click(program, `[data-testid="${testId}"]`);
  const index = await program.waitFor(
    (css, wanted) => {
      const options = [...document.querySelectorAll(`${css} [role="option"]`)];
      const found = options.findIndex((option) => option.textContent === wanted);
      return found >= 0 ? found + 1 : 0;
    },
    { args: [`[data-testid="${testId}-list"]`, label] },
  );
  await click(program, `[data-testid="${testId}-list"] [role="option"]:nth-child(${index})`);
}

/** Types into a search box and sends it at once with Enter. */
export async function search(program, testId, text) {
  const box = await program.session.findElement(`[data-testid="${testId}"]`);
  await program.session.clear(box);
  await program.session.sendKeys(box, `${text}\uE007`);
}

/** Waits until the server was asked for an address that `match` accepts; returns it. */
export async function waitForRequest(proxy, match, from = 0) {
  for (let i = 0; i < 200; i++) {
    const found = proxy.requests.slice(from).find(match);
    if (found) return found;
    await delay(100);
  }
  throw new Error(`no request matched; seen: ${proxy.requests.slice(from).join(' ')}`);
}

export const query = (address) => Object.fromEntries(new URL(address, 'https://x').searchParams);

/** The texts of the elements that `css` selects. */
export const texts = (program, css) => program.execute((selector) => [...document.querySelectorAll(selector)].map((node) => node.textContent), css);

const dialogWindow = (title) =>
  run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).then(
    ({ stdout }) => stdout.trim().split('\n')[0],
    () => '',
  );

async function waitForWindow(title, shown) {
  for (let i = 0; i < 100; i++) {
    const window = await dialogWindow(title);
    if (Boolean(window) === shown) return window;
    await delay(100);
  }
  return null;
}

/**
 * Presses the button `css` that opens the native save dialog titled `title`, and answers
 * the dialog with `file` by typing it into the name field under X. GTK focuses the name
 * field only once the dialog is drawn and keys sent before are lost, so the answer is
 * typed again while the dialog stays open.
 */
export async function saveThroughDialog(program, css, title, file) {
  const answered = (async () => {
    for (let attempt = 0; attempt < 5; attempt++) {
      const window = await waitForWindow(title, true);
      if (!window) throw new Error(`no save dialog "${title}" appeared`);
      await delay(1000);
      await run('xdotool', ['windowfocus', '--sync', window]);
      await run('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
      await run('xdotool', ['type', '--delay', '20', file]);
      await run('xdotool', ['key', 'Return']);
      if ((await waitForWindow(title, false)) !== null) return;
    }
    throw new Error(`the save dialog "${title}" did not take the answer`);
  })();
  await click(program, css);
  await answered;
}

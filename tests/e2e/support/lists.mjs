// Steps shared by the tests of the list views: waiting for what the program asked
// the server for, and saving through the native save dialog.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { click } from './screens.mjs';
import { waitFor } from './wait.mjs';

const run = promisify(execFile);

/** Waits until the server was asked for an address that `match` accepts; returns it. */
export function waitForRequest(proxy, match, from = 0) {
  return waitFor(() => proxy.requests.slice(from).find(match), {
    what: `a request that ${match}`,
    seen: () => proxy.requests.slice(from).join(' '),
  });
}

export const query = (address) => Object.fromEntries(new URL(address, 'https://x').searchParams);

const shownWindow = (title) =>
  run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).then(
    ({ stdout }) => stdout.trim().split('\n')[0],
    () => '',
  );

/** The time of the last key or button press the window's toolkit handled, or "". */
const userTime = (window) => run('xprop', ['-id', window, '_NET_WM_USER_TIME']).then(({ stdout }) => /= (\d+)/.exec(stdout)?.[1] ?? '');

/**
 * Presses the button `target` that opens the native save dialog titled `title`, and
 * answers the dialog with `file` by typing it into the name field under X. Keys
 * sent before GTK handles input for the dialog are lost, so a first key goes alone:
 * GTK marks the window with the time of each key press it handles.
 */
export async function saveThroughDialog(program, target, title, file) {
  const answered = (async () => {
    const window = await waitFor(() => shownWindow(title), { what: `the save dialog "${title}"` });
    await run('xdotool', ['windowfocus', '--sync', window]);
    const before = await userTime(window);
    await run('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
    await waitFor(async () => (await userTime(window)) !== before, { what: `the save dialog "${title}" to take keys` });
    await run('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
    await run('xdotool', ['type', '--delay', '20', file]);
    await run('xdotool', ['key', 'Return']);
    await waitFor(async () => !(await shownWindow(title)), { what: `the save dialog "${title}" to close` });
  })();
  await click(program, target);
  await answered;
}

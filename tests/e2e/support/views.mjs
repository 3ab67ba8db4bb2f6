// Steps shared by the tests of the list views: open a page, type, pick an option.
import { click } from './console.mjs';

/** Opens a page from the sidebar and waits for its first load to finish. */
export async function openPage(program, id) {
  await click(program, `.sidebar [data-page="${id}"]`);
  await program.waitFor((view) => {
    const node = document.querySelector(`[data-testid="view-${view}"]`);
    return node && node.dataset.state !== 'loading';
  }, { args: [id] });
}

/** Replaces the text of a field. */
export async function typeInto(program, css, text) {
  const element = await program.session.findElement(css);
  await program.session.clear(element);
  await program.session.sendKeys(element, text);
}

/** Opens the drop-down with this test id and picks the option labelled `label`. */
export async function chooseOption(program, testId, label) {
  await click(program, `[data-testid="${testId}"]`);
  await program.waitFor((id) => document.querySelector(`[data-testid="${id}-list"]`) !== null, { args: [testId] });
  const found = await program.execute((id, text) => {
    const option = [...document.querySelectorAll(`[data-testid="${id}-list"] [role="option"]`)].find((node) => node.textContent === text);
    option?.click();
    return option !== undefined;
  }, testId, label);
  if (!found) throw new Error(`no option "${label}" in ${testId}`);
}

/** Waits for an error notice and returns its text. */
export const errorNotice = (program) =>
  program.waitFor(() => document.querySelector('[data-testid="notice-error"]')?.textContent ?? null);

/** Removes every notice on show, so the next one can be told apart. */
export const clearNotices = (program) =>
  program.execute(() => document.querySelectorAll('[data-testid="notices"] .kx-notice').forEach((node) => node.click()));

/** An API write through the program's own relay; fails the test on an error. */
export async function serverPost(program, endpoint, body) {
  const answer = await program.invoke('api_post', { endpoint, body });
  if (!answer.ok) throw new Error(`${endpoint}: ${answer.error}`);
  return answer.value;
}

/** Waits until the default handler was asked to open `count` files; their paths. */
export async function openedFiles(program, count) {
  for (let i = 0; i < 200; i++) {
    const opened = await program.openedAddresses();
    if (opened.length >= count) return opened.map((uri) => (uri.startsWith('file:') ? decodeURIComponent(new URL(uri).pathname) : uri));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the default handler was not asked to open ${count} files`);
}

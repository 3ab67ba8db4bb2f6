// Reading and driving the program's screens. An element is named by its test id
// (data-testid); `css(selector)` names one by a CSS selector instead, where no
// test id reaches it (a table's row, a button inside a record's card).
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

/** Names an element by a CSS selector instead of a test id. */
export const css = (selector) => ({ css: selector });

/** The CSS selector of an element named by test id or by `css`. */
export const selectorOf = (target) => (typeof target === 'string' ? `[data-testid="${target}"]` : target.css);

/** The value shown by the stat tile `testId`. */
export const statValue = (testId) => css(`[data-testid="${testId}"] .kx-stat-tile__value`);

const nameOf = (target) => (typeof target === 'string' ? `"${target}"` : target.css);

/** WebDriver's codes of the keys the tests press. */
export const keys = { backspace: '\uE003', enter: '\uE007', escape: '\uE00C', left: '\uE012', right: '\uE014' };
const startsWithKey = (text) => /^[\uE000-\uF8FF]/.test(text);

/** Waits until the element is in the page. */
export function waitForElement(program, target, options) {
  return program.waitFor((selector) => document.querySelector(selector) !== null, {
    what: `${nameOf(target)} to be shown`,
    ...options,
    args: [selectorOf(target)],
  });
}

/** Waits until the element has left the page. */
export function waitForGone(program, target, options) {
  return program.waitFor((selector) => document.querySelector(selector) === null, {
    what: `${nameOf(target)} to be gone`,
    ...options,
    args: [selectorOf(target)],
  });
}

/** Waits until the element shows text, and returns that text. */
export function waitForText(program, target, options) {
  return program.waitFor((selector) => document.querySelector(selector)?.textContent.trim() || null, {
    what: `${nameOf(target)} to show a text`,
    ...options,
    args: [selectorOf(target)],
  });
}

/** Waits until the element's text is `wanted`. */
export function waitForTextToBe(program, target, wanted, options) {
  return program.waitFor((selector, text) => document.querySelector(selector)?.textContent.trim() === text, {
    what: `${nameOf(target)} to read ${JSON.stringify(wanted)}`,
    ...options,
    args: [selectorOf(target), wanted],
  });
}

/** The element's text, or null when it is not in the page. */
export function textOf(program, target) {
  return program.execute((selector) => document.querySelector(selector)?.textContent.trim() ?? null, selectorOf(target));
}

/** The texts of every element that `target` names. */
export function textsOf(program, target) {
  return program.execute((selector) => [...document.querySelectorAll(selector)].map((node) => node.textContent.trim()), selectorOf(target));
}

/** A field's value, or null when it is not in the page. */
export function valueOf(program, target) {
  return program.execute((selector) => document.querySelector(selector)?.value ?? null, selectorOf(target));
}

export function exists(program, target) {
  return program.execute((selector) => document.querySelector(selector) !== null, selectorOf(target));
}

/** How many elements `target` names. */
export function countOf(program, target) {
  return program.execute((selector) => document.querySelectorAll(selector).length, selectorOf(target));
}

/** Whether the element exists and is enabled. */
export function isEnabled(program, target) {
  return program.execute((selector) => {
    const element = document.querySelector(selector);
    return element !== null && !element.disabled;
  }, selectorOf(target));
}

/** Clicks the element with the real pointer, once it is shown and has come to rest. */
export async function click(program, target) {
  await waitForElement(program, target);
  await program.settle(selectorOf(target));
  await program.session.click(await program.session.findElement(selectorOf(target)));
}

/** Flips the switch `target`: its checkbox is hidden, the pointer clicks its track. */
export const toggle = (program, target) => click(program, css(`${selectorOf(target)} + .kx-switch__track`));

/** Clicks, among the elements `target` names, the one whose text is `label`. */
export async function clickText(program, target, label) {
  const selector = selectorOf(target);
  const index = await program.waitFor(
    (all, wanted) => [...document.querySelectorAll(all)].findIndex((node) => node.textContent === wanted) + 1,
    { args: [selector, label], what: `${nameOf(target)} reading "${label}"` },
  );
  await program.settle(selector);
  await program.session.click((await program.session.findElements(selector))[index - 1]);
}

/**
 * Replaces the field's content by typing `text` into it, key by key: the whole
 * content is selected first, so that the typed characters take its place (and
 * deleted first where `text` is empty or starts with a key such as Enter).
 */
export async function type(program, target, text) {
  await waitForElement(program, target);
  await program.execute((selector) => {
    const field = document.querySelector(selector);
    field.focus();
    field.select?.();
  }, selectorOf(target));
  await press(program, target, text === '' || startsWithKey(text) ? keys.backspace + text : text);
}

/** Sends keys to the element (see `keys`). */
export async function press(program, target, text) {
  await program.session.sendKeys(await program.session.findElement(selectorOf(target)), text);
}

/**
 * Opens the drop-down `testId` with the pointer and picks the option labelled
 * `label` in its list. The option is clicked in the page: a list opened near the
 * foot of a dialog reaches past the dialog's box, where the pointer meets the dialog.
 */
export async function choose(program, testId, label) {
  await click(program, testId);
  await program.waitFor(
    (list, wanted) => {
      const option = [...document.querySelectorAll(`${list} [role="option"]`)].find((node) => node.textContent === wanted);
      option?.click();
      return option !== undefined;
    },
    { args: [`[data-testid="${testId}-list"]`, label], what: `the option "${label}" in "${testId}"` },
  );
}

/** The start screen or main frame shown now: "firstlaunch", "login", "main"… */
export function currentScreen(program) {
  return program.execute(() => document.querySelector('[data-testid^="screen-"]')?.dataset.testid.slice(7) ?? null);
}

export function waitForScreen(program, name, options) {
  return waitForElement(program, `screen-${name}`, options);
}

/**
 * Opens a page from the sidebar and waits until its first load has answered;
 * resolves with the view's state then ("ready", "failed"…, "shown" for a view
 * that loads nothing).
 */
export async function openPage(program, id) {
  await click(program, css(`.sidebar__item[data-page="${id}"]`));
  return program.waitFor(
    (page) => {
      const view = document.querySelector(`[data-testid="view-${page}"]`);
      if (!view || view.dataset.state === 'loading' || Number(view.dataset.loads ?? 1) === 0) return null;
      return view.dataset.state ?? 'shown';
    },
    { args: [id], what: `the ${id} page to load` },
  );
}

/** Waits until the view of page `id` is in `state`. */
export const waitForState = (program, id, state) =>
  program.waitFor((selector, wanted) => document.querySelector(selector)?.dataset.state === wanted, {
    args: [`[data-testid="view-${id}"]`, state],
    what: `the ${id} page to be ${state}`,
  });

/** Waits for an error notice and returns its text. */
export const errorNotice = (program) => waitForText(program, 'notice-error');

/** Removes every notice on show, so the next one can be told apart. */
export const clearNotices = (program) =>
  program.execute(() => document.querySelectorAll('[data-testid="notices"] .kx-notice').forEach((node) => node.click()));

/** Saves a screenshot when KORVANE_SCREENSHOT_DIR names a folder; tests leave no files otherwise. */
export async function screenshot(program, name) {
  const dir = process.env.KORVANE_SCREENSHOT_DIR;
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  await program.settle();
  await program.screenshot(path.join(dir, `${name}.png`));
}

/**
 * The folder for screenshots: KORVANE_E2E_SHOTS when set (kept for a person to
 * look at, never committed), else a temporary one that `remove` deletes.
 */
export async function screenshotFolder() {
  if (process.env.KORVANE_E2E_SHOTS) return { path: process.env.KORVANE_E2E_SHOTS, remove: async () => {} };
  const folder = await mkdtemp(path.join(tmpdir(), 'korvane-e2e-shots-'));
  return { path: folder, remove: () => rm(folder, { recursive: true, force: true }) };
}

/** Takes a screenshot of the current screen in both colour themes. */
export async function screenshotBothThemes(program, folder, name) {
  const files = [];
  for (const theme of ['dark', 'light']) {
    await program.execute((value) => document.documentElement.setAttribute('data-theme', value), theme);
    await program.run(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await program.settle();
    const file = path.join(folder.path, `${name}-${theme}.png`);
    await program.screenshot(file);
    files.push(file);
  }
  await program.execute(() => document.documentElement.setAttribute('data-theme', 'dark'));
  return files;
}

// Reading and driving the program's screens by their data-testid values.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

const selector = (testId) => `[data-testid="${testId}"]`;

/** Waits until the element is in the page. */
export function waitForTestId(program, testId, options) {
  return program.waitFor((css) => document.querySelector(css) !== null, { ...options, args: [selector(testId)] });
}

/** Waits until the element shows text, and returns that text. */
export function waitForText(program, testId, options) {
  return program.waitFor((css) => document.querySelector(css)?.textContent.trim() || null, {
    ...options,
    args: [selector(testId)],
  });
}

/** The element's text, or null when it is not in the page. */
export function textOf(program, testId) {
  return program.execute((css) => document.querySelector(css)?.textContent.trim() ?? null, selector(testId));
}

/** Whether the element exists and is enabled. */
export function isEnabled(program, testId) {
  return program.execute((css) => {
    const element = document.querySelector(css);
    return element !== null && !element.disabled;
  }, selector(testId));
}

/** The start screen or main frame shown now: "firstlaunch", "login", "main"… */
export function currentScreen(program) {
  return program.execute(() => document.querySelector('[data-testid^="screen-"]')?.dataset.testid.slice(7) ?? null);
}

export function waitForScreen(program, name, options) {
  return waitForTestId(program, `screen-${name}`, options);
}

export async function click(program, testId) {
  await waitForTestId(program, testId);
  await program.settle(selector(testId));
  await program.session.click(await program.session.findElement(selector(testId)));
}

/** Replaces the field's content by typing `text` into it, key by key. */
export async function type(program, testId, text) {
  await waitForTestId(program, testId);
  const element = await program.session.findElement(selector(testId));
  await program.session.clear(element);
  await program.session.sendKeys(element, text);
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
    const file = path.join(folder.path, `${name}-${theme}.png`);
    await program.screenshot(file);
    files.push(file);
  }
  await program.execute(() => document.documentElement.setAttribute('data-theme', 'dark'));
  return files;
}

// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { failWith, installFakeBridge, type FakeAnswer } from '../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../runtime/testing/mountPoint';
import { AppRoot } from './AppRoot';

// A stored connection without a valid token: the console opens on the sign-in screen.
const bridge = installFakeBridge();
bridge.commands = new Map<string, FakeAnswer>([
  ['has_connection', true],
  ['has_valid_token', false],
  ['authenticate', { username: 'auditor' }],
]);
const mount = mountPointPerTest();

const shown = <T extends Element>(selector: string) =>
  vi.waitFor(() => {
    const element = mount.box.querySelector<T>(selector);
    if (!element) throw new Error(`${selector} not shown`);
    return element;
  });

/** Types the password into the sign-in screen and submits it. */
async function signIn() {
  const password = await shown<HTMLInputElement>('[data-testid="login-password"]');
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(password, 'secret');
  password.dispatchEvent(new Event('input', { bubbles: true }));
  (await shown<HTMLButtonElement>('[data-testid="login-submit"]:enabled')).click();
}

// After a sign-in the root keeps the page it had, the dashboard; an admin whose policy
// does not open it is shown its start page instead.
describe('the main console after a sign-in that leaves the default permissions', () => {
  it.each([
    ['"/api/auth/me" fails', failWith('API error 500: down')],
    ['"/api/auth/me" answers no permissions', { username: 'auditor' }],
  ])('%s: shows the assistant, not the dashboard', async (_, me) => {
    bridge.answers.set('/api/auth/me', me);
    mount.root.render(<AppRoot />);
    await signIn();
    const frame = await shown<HTMLElement>('[data-testid="screen-main"]');
    expect(frame.dataset.page).toBe('ai');
    const items = [...mount.box.querySelectorAll<HTMLElement>('[data-testid="sidebar"] [data-page]')];
    expect(items.map((item) => [item.dataset.page, item.getAttribute('aria-current')])).toEqual([['ai', 'page']]);
  });
});

// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeAnswer } from '../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../runtime/testing/mountPoint';
import { AppRoot } from './AppRoot';

// No connection could be had at start: the chooser opens, with the native
// side's reason when a saved connection was there but could not be opened.
const bridge = installFakeBridge();
const reason = 'cannot open the saved connection (CryptUnprotectData: key file /home/a/seal.key is open to other users)';
const mount = mountPointPerTest();

describe('the first-launch chooser', () => {
  it.each([
    ['a saved connection that cannot be opened', reason, `The saved connection could not be opened, so connect again: ${reason}`],
    ['no saved connection', null, null],
  ])('%s', async (_, loadError, shownText) => {
    bridge.commands = new Map<string, FakeAnswer>([
      ['has_connection', false],
      ['get_connection_load_error', loadError],
    ]);
    mount.root.render(<AppRoot />);
    await vi.waitFor(() => {
      if (!mount.box.querySelector('[data-testid="screen-firstlaunch"]')) throw new Error('chooser not shown');
    });
    const notice = mount.box.querySelector('[data-testid="firstlaunch-load-error"]');
    expect(notice?.textContent ?? null).toBe(shownText);
  });
});

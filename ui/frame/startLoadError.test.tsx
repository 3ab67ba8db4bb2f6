// @vitest-environment jsdom
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeAnswer } from '../runtime/testing/fakeBridge';
import { AppRoot } from './AppRoot';

// No connection could be had at start: the chooser opens, with the native
// side's reason when a saved connection was there but could not be opened.
const bridge = installFakeBridge();
const reason = 'cannot open the saved connection (CryptUnprotectData: key file /home/a/seal.key is open to other users)';
let box: HTMLDivElement;
let root: Root;

beforeEach(() => {
  box = document.body.appendChild(document.createElement('div'));
  root = createRoot(box);
});

afterEach(() => {
  root.unmount();
  box.remove();
});

describe('the first-launch chooser', () => {
  it.each([
    ['a saved connection that cannot be opened', reason, `The saved connection could not be opened, so connect again: ${reason}`],
    ['no saved connection', null, null],
  ])('%s', async (_, loadError, shownText) => {
    bridge.commands = new Map<string, FakeAnswer>([
      ['has_connection', false],
      ['get_connection_load_error', loadError],
    ]);
    root.render(<AppRoot />);
    await vi.waitFor(() => {
      if (!box.querySelector('[data-testid="screen-firstlaunch"]')) throw new Error('chooser not shown');
    });
    const notice = box.querySelector('[data-testid="firstlaunch-load-error"]');
    expect(notice?.textContent ?? null).toBe(shownText);
  });
});

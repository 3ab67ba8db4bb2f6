import { beforeEach, expect, it, vi } from 'vitest';
import { notices } from '../controls/notices';
import { sendChange } from './writes';

beforeEach(() => notices.snapshot().forEach((notice) => notices.dismiss(notice.id)));

it.each([
  ['a change the server takes', () => Promise.resolve({ ok: true }), true, [], 0],
  ['a refused change', () => Promise.reject('API error 403: Permission denied'), false, ['API error 403: Permission denied'], 1],
  [
    'a call that throws at once',
    () => {
      throw new Error('bad');
    },
    false,
    ['bad'],
    1,
  ],
])('%s', async (_, call, taken, shown, reloads) => {
  const reload = vi.fn();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  const send = <R>(change: () => Promise<R>) => Promise.resolve().then(change);
  await expect(sendChange(call, { logPrefix: 'Save:', reload, send })).resolves.toBe(taken);
  expect(notices.snapshot().map((notice) => notice.text)).toEqual(shown);
  expect(reload).toHaveBeenCalledTimes(reloads);
});

import { expect, test } from 'vitest';
import { countOnline, hasUnread, markAllRead, readHeaderAlerts } from './headerModel';

const answer = [
  { id: 7, message: 'Disk almost full', severity: 'critical', timestamp: '2026-03-05 14:07:09', read: false },
  { id: 'b', message: 'Agent PC-7 went offline', severity: 'odd', timestamp: '', read: true },
];

test('reads alerts from either list form, with unknown severities as info', () => {
  for (const form of [answer, { alerts: answer, total: 2 }]) {
    const [first, second] = readHeaderAlerts(form);
    expect(first).toMatchObject({ id: '7', severity: 'critical', read: false });
    expect(first.time).toMatch(/^\d{2}:07$/);
    expect(second).toMatchObject({ id: 'b', severity: 'info', time: '--:--', read: true });
  }
});

test('marking all read leaves no unread alert and keeps the order', () => {
  const alerts = readHeaderAlerts(answer);
  expect(hasUnread(alerts)).toBe(true);
  const marked = markAllRead(alerts);
  expect(hasUnread(marked)).toBe(false);
  expect(marked.map((alert) => alert.id)).toEqual(['7', 'b']);
  expect(hasUnread([])).toBe(false);
});

test('counts users whose online flag is exactly true', () => {
  expect(countOnline({ users: [{ online: true }, { online: 'true' }, { online: false }, { online: true }] })).toBe(2);
  expect(() => countOnline({ error: 'x' })).toThrow();
});

import { expect, test } from 'vitest';
import { hasUnread, markAllRead, readAlerts } from './alerts';

const answer = [
  { id: 7, message: 'Disk almost full', severity: 'critical', timestamp: '2026-03-05 14:07:09', read: false },
  { id: 'b', message: 42, severity: 'odd', read: 'yes' },
  'not a record',
];

test('reads alerts from either list form; odd members read as safe defaults', () => {
  for (const form of [answer, { alerts: answer, total: 2 }]) {
    expect(readAlerts(form)).toEqual([
      { id: '7', message: 'Disk almost full', severity: 'critical', timestamp: '2026-03-05 14:07:09', read: false },
      { id: 'b', message: '42', severity: 'info', timestamp: '', read: false },
    ]);
  }
  expect(() => readAlerts({ error: 'x' })).toThrow('no list');
});

test('marking all read leaves no unread alert and keeps the order', () => {
  const alerts = readAlerts(answer);
  expect(hasUnread(alerts)).toBe(true);
  const marked = markAllRead(alerts);
  expect(hasUnread(marked)).toBe(false);
  expect(marked.map((alert) => alert.id)).toEqual(['7', 'b']);
  expect(hasUnread([])).toBe(false);
});

import { expect, test } from 'vitest';
import { emptyAnalytics, readAnalytics } from './analytics';

test('missing and mistyped members read as the empty figures', () => {
  expect(readAnalytics({})).toEqual(emptyAnalytics);
  expect(readAnalytics({ total_users: '5', avg_start: null, top_apps: 'x', trend: [null, 3] })).toEqual(emptyAnalytics);
});

test('lists are read entry by entry with safe defaults', () => {
  const figures = readAnalytics({
    total_work_hours: 12.5,
    avg_start: '09:03',
    productivity_by_group: [{ name: 'Sales Team', work: 70, break_pct: 10, idle: 20 }, { name: 'X' }],
    attendance: [{ name: 'Ann', avg_start: '09:01', late_count: 6 }],
  });
  expect([figures.totalWorkHours, figures.avgStart, figures.avgEnd]).toEqual([12.5, '09:03', '--:--']);
  expect(figures.productivityByGroup).toEqual([
    { name: 'Sales Team', work: 70, breakPct: 10, idle: 20 },
    { name: 'X', work: 0, breakPct: 0, idle: 0 },
  ]);
  expect(figures.attendance).toEqual([{ name: 'Ann', avgStart: '09:01', avgEnd: '--:--', lateCount: 6, earlyCount: 0 }]);
});

test.each([null, [], 'text'])('%j is no analytics answer', (answer) => {
  expect(() => readAnalytics(answer)).toThrow('no analytics record');
});

import { expect, test } from 'vitest';
import { dayTimelineEndpoint, readDayTimeline } from './monitoring';

test('a day is read tolerantly: times kept within the day, lists and fields defaulted', () => {
  const day = readDayTimeline({
    groups: [
      {
        id: 'g1',
        name: 'Sales',
        work_start: 32400,
        work_end: 'late',
        users: [
          {
            id: 'u1',
            name: 'Ann',
            online: true,
            activities: [
              { start: 36000, end: 39600, block_type: 'work', label: 'Code', apps: [{ name: 'Editor', duration_seconds: 3000 }, 'junk'] },
              { start: -50, end: 90000, block_type: 'idle' },
              { start: 500, end: 100 },
            ],
            sites: [{ host: 'a.example', url: 'https://a.example', timestamp: '10:00:00' }],
          },
          { id: 'u2', online: 'yes' },
          null,
        ],
      },
      'junk',
    ],
  });
  expect(day.groups).toHaveLength(1);
  const [group] = day.groups;
  expect([group.workStart, group.workEnd]).toEqual([32400, 0]);
  expect(group.users.map((user) => [user.name, user.online, user.activities.length, user.sites.length])).toEqual([
    ['Ann', true, 3, 1],
    ['', false, 0, 0],
  ]);
  expect(group.users[0].activities.map((block) => [block.start, block.end, block.blockType])).toEqual([
    [36000, 39600, 'work'],
    [0, 86400, 'idle'],
    [500, 500, ''],
  ]);
  expect(group.users[0].activities[0].apps).toEqual([{ name: 'Editor', durationSeconds: 3000 }]);
});

test.each([null, 'text', 42, { groups: 'x' }])('%j holds no day', (answer) => {
  expect(() => readDayTimeline(answer)).toThrow('no list "groups"');
});

test('a bare list of groups is read too, and the date stays one path segment', () => {
  expect(readDayTimeline([{ id: 'g' }]).groups.map((group) => group.id)).toEqual(['g']);
  expect(dayTimelineEndpoint('2026-03-05')).toBe('/api/monitoring/2026-03-05');
  expect(dayTimelineEndpoint('../x?y')).toBe('/api/monitoring/..%2Fx%3Fy');
});

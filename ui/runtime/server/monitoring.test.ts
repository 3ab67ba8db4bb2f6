import { expect, test } from 'vitest';
import { blockCount, blockDetails, dayTimelineEndpoint, readDayTimeline, sitesOf, type UserColumns } from './monitoring';

const rowsOf = (users: UserColumns) => Array.from({ length: users.count }, (_, row) => row);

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
  expect(rowsOf(group.users).map((row) => [group.users.names[row], group.users.online[row] === 1, blockCount(group.users, row), sitesOf(group.users, row).length])).toEqual([
    ['Ann', true, 3, 1],
    ['', false, 0, 0],
  ]);
  // A row's blocks are kept sorted by start.
  const blocks = [0, 1, 2].map((index) => blockDetails(group.users, 0, index)!);
  expect(blocks.map((block) => [block.start, block.end, block.blockType])).toEqual([
    [0, 86400, 'idle'],
    [500, 500, ''],
    [36000, 39600, 'work'],
  ]);
  expect(blocks[2].apps).toEqual([{ name: 'Editor', durationSeconds: 3000 }]);
  expect(sitesOf(group.users, 0)).toEqual([{ host: 'a.example', url: 'https://a.example', timestamp: '10:00:00' }]);
});

test.each([null, 'text', 42, { groups: 'x' }])('%j holds no day', (answer) => {
  expect(() => readDayTimeline(answer)).toThrow('no list "groups"');
});

test('a bare list of groups is read too, and the date stays one path segment', () => {
  expect(readDayTimeline([{ id: 'g' }]).groups.map((group) => group.id)).toEqual(['g']);
  expect(dayTimelineEndpoint('2026-03-05')).toBe('/api/monitoring/2026-03-05');
  expect(dayTimelineEndpoint('../x?y')).toBe('/api/monitoring/..%2Fx%3Fy');
});

import { expect, test } from 'vitest';
import { setSessionExpiredHandler } from '../api';
import { failHttp, installFakeBridge } from '../testing/fakeBridge';
import {
  blockCount,
  blockDetails,
  dayLimits,
  dayTimelineEndpoint,
  loadDayAnswer,
  readDayTimeline,
  sitesOf,
  type UserColumns,
} from './monitoring';

const bridge = installFakeBridge();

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
  expect(
    rowsOf(group.users).map((row) => [
      group.users.names[row],
      group.users.online[row] === 1,
      blockCount(group.users, row),
      sitesOf(group.users, row).length,
    ]),
  ).toEqual([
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

test('a day read into columns gives back every user, block, app and visit it was sent', () => {
  const sent = {
    groups: [
      {
        id: 'g1',
        name: 'Sales',
        work_start: 32400,
        work_end: 64800,
        users: [
          {
            id: 'u1',
            name: 'Ann',
            online: true,
            activities: [
              {
                start: 100,
                end: 200,
                block_type: 'work',
                label: 'Editor',
                apps: [
                  { name: 'Editor', duration_seconds: 60 },
                  { name: 'Mail', duration_seconds: 40 },
                ],
              },
              { start: 300, end: 400, block_type: 'break', label: 'Break' },
            ],
            sites: [{ host: 'a.example', url: 'https://a.example/x', timestamp: '00:02:00' }],
          },
          { id: 'u2', name: 'Bob', online: false, activities: [{ start: 50, end: 60, block_type: 'idle', label: 'Idle' }], sites: [] },
        ],
      },
      { id: 'g2', name: 'Empty', users: [] },
    ],
  };
  const day = readDayTimeline(sent);
  expect(day.groups.map((group) => [group.id, group.name, group.workStart, group.workEnd, group.users.count])).toEqual([
    ['g1', 'Sales', 32400, 64800, 2],
    ['g2', 'Empty', 0, 0, 0],
  ]);
  const { users } = day.groups[0];
  const back = rowsOf(users).map((row) => ({
    id: users.ids[row],
    name: users.names[row],
    online: users.online[row] === 1,
    activities: Array.from({ length: blockCount(users, row) }, (_, index) => {
      const block = blockDetails(users, row, index)!;
      return {
        start: block.start,
        end: block.end,
        block_type: block.blockType,
        label: block.label,
        ...(block.apps.length > 0 && { apps: block.apps.map((app) => ({ name: app.name, duration_seconds: app.durationSeconds })) }),
      };
    }),
    sites: sitesOf(users, row),
  }));
  expect(back).toEqual(sent.groups[0].users);
  // Texts are kept once for the whole day.
  expect(users.texts.filter((text) => text === 'Editor')).toHaveLength(1);
});

test.each<[string, number, number]>([
  ['a row before the first', -1, 0],
  ['a row after the last', 2, 0],
  ['an index after the row’s last block', 0, 1],
  ['a negative index', 0, -1],
  ['a fractional index', 0, 0.5],
])('%s reads as no block', (_, row, index) => {
  const { users } = readDayTimeline({ groups: [{ id: 'g', users: [{ activities: [{ start: 1, end: 2 }] }, {}] }] }).groups[0];
  expect(blockDetails(users, row, index)).toBeNull();
  expect(blockCount(users, 1)).toBe(0);
  expect(sitesOf(users, row === 0 ? -1 : row)).toEqual([]);
});

test('more blocks than a day holds fail the load with the limit named; each row and the users are capped', () => {
  const row = (blocks: number) => ({ activities: Array.from({ length: blocks }, (_, i) => ({ start: i, end: i + 1 })) });
  // One block more than the limit, the last of them in a second group.
  const fullRows = Array.from({ length: dayLimits.dayBlocks / dayLimits.blocks }, () => row(dayLimits.blocks));
  expect(() => readDayTimeline({ groups: [{ users: fullRows }, { users: [row(1)] }] })).toThrow(
    `unexpected answer: more than ${dayLimits.dayBlocks} blocks in a day`,
  );
  const capped = readDayTimeline({
    groups: [{ users: [row(dayLimits.blocks + 5)] }, { users: Array.from({ length: dayLimits.users + 1 }, () => ({})) }],
  });
  expect(blockCount(capped.groups[0].users, 0)).toBe(dayLimits.blocks);
  expect(capped.groups[1].users.count).toBe(dayLimits.users - 1);
});

test('the day is read through the data path, and an expired session there still signs out', async () => {
  bridge.answers.set('/api/monitoring/2026-03-05', { groups: [] });
  await expect(loadDayAnswer('2026-03-05')).resolves.toEqual({ groups: [] });
  expect(bridge.calls).toEqual([{ cmd: 'data', args: { endpoint: '/api/monitoring/2026-03-05' } }]);
  let signedOut = 0;
  setSessionExpiredHandler(() => signedOut++);
  bridge.answers.set('/api/monitoring/2026-03-04', failHttp(401, '{"error":"expired"}'));
  await expect(loadDayAnswer('2026-03-04')).rejects.toThrow('API error 401: {"error":"expired"}');
  setSessionExpiredHandler(null);
  expect(signedOut).toBe(1);
});

import { afterEach, beforeAll, expect, test, vi } from 'vitest';
import { installFakeBridge, failWith, type FakeBridge } from '../../../runtime/testing/fakeBridge';
import { readDayTimeline, type ActivityBlock, type TimelineGroup } from '../../../runtime/server/monitoring';
import { blockName, dialogTitle, keptZooms, loadDay, onlineCount, shownDay, shownGroups, statusLabel } from './monitoringModel';

let bridge: FakeBridge;
beforeAll(() => {
  bridge = installFakeBridge();
});
afterEach(() => {
  bridge.answers.clear();
  vi.restoreAllMocks();
});

const group = (id: string, online: boolean[] = []): TimelineGroup =>
  readDayTimeline({
    groups: [
      {
        id,
        name: `Group ${id}`,
        work_start: 32400,
        work_end: 64800,
        users: online.map((isOnline, index) => ({ id: `${id}${index}`, name: `U${index}`, online: isOnline })),
      },
    ],
  }).groups[0];

test('the day loads from its date; a failure reads as a day without groups', async () => {
  bridge.answers.set('/api/monitoring/2026-03-05', { groups: [{ id: 'g1', name: 'Sales', users: [] }] });
  const loaded = await loadDay('2026-03-05');
  expect(loaded.groups.map((item) => item.name)).toEqual(['Sales']);
  bridge.answers.set('/api/monitoring/2026-03-04', failWith('API error 500: Internal server error'));
  await expect(loadDay('2026-03-04')).rejects.toThrow('API error 500: Internal server error');
  expect(shownDay(loaded, 'API error 500: Internal server error')).toEqual({ groups: [] });
  expect(shownDay(loaded, null)).toBe(loaded);
  bridge.answers.set('/api/monitoring/2026-03-03', { nothing: true });
  await expect(loadDay('2026-03-03')).rejects.toThrow('no list "groups"');
});

test.each([
  ['all', ['a', 'b']],
  ['b', ['b']],
  ['gone', []],
])('the filter %j shows %j', (filter, ids) => {
  expect(shownGroups([group('a'), group('b')], filter).map((item) => item.id)).toEqual(ids);
});

test('online counts users whose flag is set', () => {
  expect(onlineCount(group('a', [true, false, true]))).toBe(2);
});

test('zooms survive only for groups the new day still holds', () => {
  const zooms = { a: { start: 0, end: 3600 }, b: { start: 60, end: 120 } };
  expect(keptZooms(zooms, [group('a'), group('c')])).toEqual({ a: { start: 0, end: 3600 } });
  expect(keptZooms(zooms, [group('a'), group('b')])).toBe(zooms);
});

const statuses = [{ id: 'break', label: 'Break', color: '#FF934F' }];
const t = (key: string) =>
  ({
    'monitoring.activityDetails': 'Activity Details',
    'monitoring.legend.work': 'Work',
    'monitoring.legend.idle': 'Idle',
    'monitoring.status.break': 'Break',
  })[key] ?? key;
const block = (blockType: string, label = ''): ActivityBlock => ({ start: 0, end: 60, blockType, label, apps: [] });

test.each([
  ['work', '', 'Activity Details', 'Work'],
  ['break', 'Pause', 'Break', 'Break'],
  ['briefing', 'Briefing', 'Briefing', 'Briefing'],
  ['idle', '', '', 'Idle'],
  ['idle', 'Away', 'Away', 'Away'],
])('a %j block labelled %j is titled %j and named %j', (blockType, label, title, name) => {
  expect(dialogTitle(block(blockType, label), statuses, t)).toBe(title);
  expect(blockName(block(blockType, label), statuses, t)).toBe(name);
});

test.each([
  [{ id: 'break', label: 'Break', color: '#FF934F' }, 'Перерва'],
  [{ id: 'break', label: 'Перерыв', color: '#FF934F' }, 'Перерва'],
  [{ id: 'meeting', label: 'Meeting', color: '#7B68EE' }, 'Нарада'],
  // A label an administrator gave, and a default name under another id, stay as written.
  [{ id: 'break', label: 'Coffee', color: '#FF934F' }, 'Coffee'],
  [{ id: 'focus', label: 'Meeting', color: '#7B68EE' }, 'Meeting'],
  [{ id: 'toString', label: 'Break', color: '#7B68EE' }, 'Break'],
])('the status %j is shown in Ukrainian as %j', (status, label) => {
  const uk = (key: string) => ({ 'monitoring.status.break': 'Перерва', 'monitoring.status.meeting': 'Нарада' })[key] ?? key;
  expect(statusLabel(status, uk)).toBe(label);
});

import { afterEach, beforeAll, expect, test } from 'vitest';
import { dictionaries, translate, type Translate } from '../../../i18n';
import { analyticsEndpoint } from '../../../runtime/server/analytics';
import { failWith, installFakeBridge, type FakeBridge } from '../../../runtime/testing/fakeBridge';
import { appTimeText, countTone, idleTone, loadAnalyticsPage, shownTrend, workHoursText } from './analyticsModel';

let bridge: FakeBridge;
beforeAll(() => {
  bridge = installFakeBridge();
});
afterEach(() => {
  bridge.answers.clear();
  bridge.calls.length = 0;
});

test.each([
  ['today', 'all', '/api/analytics?period=today'],
  ['week', 'all', '/api/analytics?period=week'],
  ['week', 'Sales Team', '/api/analytics?period=week&group=Sales+Team'],
  ['month', 'R&D / Ops', '/api/analytics?period=month&group=R%26D+%2F+Ops'],
] as const)('period %s and group %j ask for %s', (period, group, endpoint) => {
  expect(analyticsEndpoint(period, group)).toBe(endpoint);
});

test('both calls go out together and both answers are kept', async () => {
  bridge.answers.set('/api/analytics?period=week&group=Sales+Team', { total_users: 9, total_work_hours: 12.5 });
  bridge.answers.set('/api/health', { version: '2.4.1', status: 'ok', uptime_seconds: 7300, db_connected: true });
  const page = await loadAnalyticsPage('week', 'Sales Team');
  expect(bridge.calls.map((call) => call.args.endpoint)).toEqual(['/api/analytics?period=week&group=Sales+Team', '/api/health']);
  expect([page.analytics.totalUsers, page.analytics.avgStart, page.health?.version]).toEqual([9, '--:--', '2.4.1']);
});

test.each([
  ['the figures fail', failWith('API error 500: Internal server error'), { version: '1' }],
  ['the health fails', { total_users: 1 }, failWith('Request failed: timeout')],
  ['the figures are no record', [1, 2], { version: '1' }],
])('the load fails as a whole when %s', async (_, figures, health) => {
  bridge.answers.set('/api/analytics?period=today', figures);
  bridge.answers.set('/api/health', health);
  await expect(loadAnalyticsPage('today', 'all')).rejects.toBeDefined();
});

const t: Translate = (key, params) => translate(dictionaries, 'en', key, params);

test.each([
  [12.5, '13h'],
  [12.4, '12h'],
  [0, '0h'],
])('%f work hours read %s', (hours, text) => {
  expect(workHoursText(t, hours)).toBe(text);
});

test.each([
  [59, '59m'],
  [59.5, '1h 0m'],
  [135, '2h 15m'],
  [0, '0m'],
])('%f minutes of an app read %s', (minutes, text) => {
  expect(appTimeText(t, minutes)).toBe(text);
});

test.each([
  [0, 'safe', 'safe'],
  [1, 'warning', 'warning'],
  [5, 'warning', 'warning'],
  [6, 'danger', 'warning'],
])('a count of %i is %s as late or early, %s as idle', (count, tone, idle) => {
  expect(countTone(count)).toBe(tone);
  expect(idleTone(count)).toBe(idle);
});

const hours = (...values: number[]) => values.map((productivity, hour) => ({ day: `${String(hour).padStart(2, '0')}:00`, productivity }));

test.each([
  ['today', hours(0, 60, 0, 80, 0, 0, 0), hours(0, 60, 0, 80)],
  ['today', hours(70, 75), hours(70, 75)],
  ['today', hours(0, 0), []],
  // Days of a week or month are all past: a day without work is a real 0 %.
  ['week', hours(50, 0, 0), hours(50, 0, 0)],
  ['month', [], []],
] as const)('the %s trend %j is drawn as %j', (period, trend, shown) => {
  expect(shownTrend(period, [...trend])).toEqual(shown);
});

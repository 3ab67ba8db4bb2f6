import { describe, expect, test } from 'vitest';
import { dashboardEndpoints, dashboardFigures, emptyDashboard, loadDashboard, type DashboardUser } from './dashboardModel';

const user = (online: boolean, dismissed: boolean): DashboardUser => ({
  id: 'u', online, dismissed, name: 'n', hostname: 'h', lastActive: '',
});
const users = (online: number, dismissed: number, total: number) =>
  Array.from({ length: total }, (_, i) => user(i < online, i >= total - dismissed));

describe('dashboardFigures', () => {
  test.each([
    ['3 online of 10 with 2 dismissed', users(3, 2, 10), 8],
    ['3 online of 10, all dismissed', users(3, 10, 10), 10],
    ['none', [], 0],
  ])('%s', (_, list, onlineOf) => {
    const figures = dashboardFigures({ ...emptyDashboard, users: list });
    expect(figures.onlineOf).toBe(onlineOf);
    expect(figures.online).toHaveLength(list.filter((u) => u.online).length);
    expect(figures.total).toBe(list.length ? String(list.length) : '—');
  });

  test.each([
    [null, '—'],
    [7199, '1h'],
    [7200, '2h'],
    [0, '0h'],
  ])('uptime of %j seconds reads %j', (seconds, text) => {
    const health = seconds === null ? null : { uptimeSeconds: seconds, version: '', status: '', dbConnected: true };
    expect(dashboardFigures({ ...emptyDashboard, health }).uptime).toBe(text);
  });

  test('counts alerts whose read is not true', () => {
    const alerts = [true, false, false].map((read) => ({ id: '', severity: 'info' as const, message: '', timestamp: '', read }));
    expect(dashboardFigures({ ...emptyDashboard, alerts }).unread).toBe(2);
  });
});

describe('loadDashboard', () => {
  const answers: Record<string, unknown> = {
    [dashboardEndpoints.health]: { uptime_seconds: 3600, version: '2.4.1', status: 'ok', db_connected: true },
    [dashboardEndpoints.users]: { users: [{ id: 1, online: true, display_name: '', system_name: 'jdoe', hostname: 'PC-1' }] },
    [dashboardEndpoints.alerts]: [{ id: 2, severity: 'warning', message: 'm', timestamp: 't', read: false }],
    [dashboardEndpoints.events]: { logs: [{ timestamp: 't', user_name: 'admin', log_type: 'admin', message: 'Admin logged in' }] },
  };

  test('reads all four answers, naming a user without display name by system name', async () => {
    const data = await loadDashboard(async (endpoint) => answers[endpoint]);
    expect(data.health).toEqual({ uptimeSeconds: 3600, version: '2.4.1', status: 'ok', dbConnected: true });
    expect(data.users[0]).toMatchObject({ id: '1', name: 'jdoe', online: true, dismissed: false });
    expect(data.alerts[0]).toMatchObject({ id: '2', severity: 'warning', read: false });
    expect(data.events[0]).toMatchObject({ userName: 'admin', logType: 'admin', message: 'Admin logged in' });
  });

  test.each(Object.values(dashboardEndpoints))('fails as a whole when %s fails', async (failing) => {
    await expect(
      loadDashboard(async (endpoint) => {
        if (endpoint === failing) throw 'Request failed: connection refused';
        return answers[endpoint];
      }),
    ).rejects.toBe('Request failed: connection refused');
  });

  test('fails as a whole when an answer holds no list', async () => {
    await expect(
      loadDashboard(async (endpoint) => (endpoint === dashboardEndpoints.events ? { error: 'x' } : answers[endpoint])),
    ).rejects.toThrow('no list');
  });
});

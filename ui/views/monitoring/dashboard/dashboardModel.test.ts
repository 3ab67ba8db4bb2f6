import { beforeEach, describe, expect, test } from 'vitest';
import { readUsers } from '../../../runtime/server/users';
import { failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { dashboardFigures, emptyDashboard, loadDashboard } from './dashboardModel';

const users = (online: number, dismissed: number, total: number) =>
  readUsers(Array.from({ length: total }, (_, i) => ({ id: i, online: i < online, dismissed: i >= total - dismissed })));

describe('dashboardFigures', () => {
  test.each([
    ['3 online of 10 with 2 dismissed', users(3, 2, 10), 8, '8'],
    ['3 online of 10, all dismissed', users(3, 10, 10), 10, '0'],
    ['none', [], 0, '—'],
  ])('%s', (_, list, onlineOf, total) => {
    const figures = dashboardFigures({ ...emptyDashboard, users: list });
    expect(figures.onlineOf).toBe(onlineOf);
    expect(figures.online).toHaveLength(list.filter((u) => u.online).length);
    expect(figures.total).toBe(total);
  });

  test.each([
    [
      'the server counts 10,000 agents, the list holds its first page',
      users(300, 0, 500),
      { online: 6000, total: 10_000 },
      [6000, 10_000, '10000'],
    ],
    ['the server counts all dismissed', users(0, 3, 3), { online: 0, total: 0 }, [0, 3, '0']],
    ['no user at all', [], { online: 0, total: 0 }, [0, 0, '—']],
  ])("%s: the tiles show the server's counts", (_, list, agents, [onlineCount, onlineOf, total]) => {
    const health = { uptimeSeconds: 0, version: '', status: '', dbConnected: true, agents };
    const figures = dashboardFigures({ ...emptyDashboard, health, users: list });
    expect([figures.onlineCount, figures.onlineOf, figures.total]).toEqual([onlineCount, onlineOf, total]);
    expect(figures.online).toHaveLength(list.filter((u) => u.online).length);
  });

  test.each([null, 0, 7199])('an uptime of %j seconds is known only with the health', (seconds) => {
    const health = seconds === null ? null : { uptimeSeconds: seconds, version: '', status: '', dbConnected: true };
    expect(dashboardFigures({ ...emptyDashboard, health }).uptimeSeconds).toBe(seconds);
  });

  test('counts alerts whose read is not true', () => {
    const alerts = [true, false, false].map((read) => ({ id: '', severity: 'info' as const, message: '', timestamp: '', read }));
    expect(dashboardFigures({ ...emptyDashboard, alerts }).unread).toBe(2);
  });
});

describe('loadDashboard', () => {
  const bridge = installFakeBridge();
  const answers: Record<string, unknown> = {
    '/api/health': { uptime_seconds: 3600, version: '2.4.1', status: 'ok', db_connected: true },
    '/api/users?per_page=500': { users: [{ id: 1, online: true, display_name: '', system_name: 'jdoe', hostname: 'PC-1' }] },
    '/api/alerts': [{ id: 2, severity: 'warning', message: 'm', timestamp: 't', read: false }],
    '/api/logs': { logs: [{ timestamp: 't', user_name: 'admin', log_type: 'admin', message: 'Admin logged in' }] },
  };
  beforeEach(() => {
    bridge.answers = new Map(Object.entries(answers));
  });

  test('reads all four answers', async () => {
    const data = await loadDashboard();
    expect(data.health).toEqual({ uptimeSeconds: 3600, version: '2.4.1', status: 'ok', dbConnected: true });
    expect(data.users[0]).toMatchObject({ id: '1', systemName: 'jdoe', online: true, dismissed: false });
    expect(data.alerts[0]).toMatchObject({ id: '2', severity: 'warning', read: false });
    expect(data.events[0]).toMatchObject({ userName: 'admin', logType: 'admin', message: 'Admin logged in' });
  });

  test.each(Object.keys(answers))('fails as a whole when %s fails', async (failing) => {
    bridge.answers.set(failing, failWith('Request failed: connection refused'));
    await expect(loadDashboard()).rejects.toBe('Request failed: connection refused');
  });

  test('fails as a whole when an answer holds no list', async () => {
    bridge.answers.set('/api/logs', { error: 'x' });
    await expect(loadDashboard()).rejects.toThrow('no list');
  });
});

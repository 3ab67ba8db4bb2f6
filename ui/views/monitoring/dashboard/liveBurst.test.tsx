// @vitest-environment jsdom
// A deployment of 10,000 agents sends presence messages in bursts. The dashboard,
// which reloads on them, and the users page, which does not, are shown together
// against a fake bridge: a burst of 2,000 messages in one second costs the dashboard
// one load and the users page none, and a stream that never pauses still reloads the
// dashboard every few seconds.
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../../i18n';
import { defaultPermissions, defaultStatuses } from '../../../runtime/permissions';
import { liveReloadMaxWaitMs } from '../../../runtime/server/serverData';
import { SessionProvider } from '../../../runtime/session';
import { installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { Users } from '../../people/users/Users';
import { Dashboard, reloadDelayMs } from './Dashboard';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const fake = installFakeBridge();
const mount = mountPointPerTest();

const dashboardUsers = '/api/users?per_page=500';
const usersPageUsers = '/api/users?per_page=500&include_dismissed=true';

beforeEach(() => {
  vi.useFakeTimers();
  fake.calls.length = 0;
  fake.answers = new Map<string, unknown>([
    ['/api/health', { version: '2.4.1', status: 'ok', uptime_seconds: 60, db_connected: true }],
    [dashboardUsers, { users: [{ id: 'u1', system_name: 'amy', online: true }], total: 1 }],
    [usersPageUsers, [{ id: 'u1', system_name: 'amy', online: true }]],
    ['/api/groups', []],
    ['/api/alerts?per_page=50', []],
    ['/api/logs?per_page=20', []],
  ]);
  globalThis.ResizeObserver ??= class {
    observe() {}
    disconnect() {}
    unobserve() {}
  } as unknown as typeof ResizeObserver;
});
afterEach(() => vi.useRealTimers());

const loadsOf = (endpoint: string) => fake.calls.filter((call) => call.cmd === 'api_get' && call.args.endpoint === endpoint).length;
const presence = (index: number) => JSON.stringify({ type: index % 2 ? 'user_online' : 'user_offline', user_id: `u${index}` });

async function showBoth() {
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <SessionProvider
          permissions={{ ...defaultPermissions, pages: { users: true } }}
          statuses={defaultStatuses}
          onStatusesSaved={() => undefined}
        >
          <Dashboard />
          <Users />
        </SessionProvider>
      </I18nProvider>,
    ),
  );
  await act(async () => vi.advanceTimersByTimeAsync(0));
  expect([loadsOf(dashboardUsers), loadsOf(usersPageUsers)]).toEqual([1, 1]);
}

/** Sends `count` presence messages spread evenly over `spanMs`, each as its own event. */
async function burst(count: number, spanMs: number) {
  for (let index = 0; index < count; index += 1) {
    await act(async () => {
      fake.emit('ws-message', presence(index));
      await vi.advanceTimersByTimeAsync(spanMs / count);
    });
  }
}

const view = (testId: string) => mount.box.querySelector<HTMLElement>(`[data-testid="${testId}"]`)!;

describe('a burst of presence messages', () => {
  it('2,000 in one second cost the dashboard one load, a second after the last, and the users page none', async () => {
    await showBoth();
    await burst(2000, 1000);
    expect(view('view-dashboard').dataset.loads).toBe('1');
    await act(async () => vi.advanceTimersByTimeAsync(reloadDelayMs));
    expect(loadsOf(dashboardUsers)).toBe(2);
    expect(view('view-dashboard').dataset.loads).toBe('2');
    // Well past every wait the timers could still hold, nothing more has loaded.
    await act(async () => vi.advanceTimersByTimeAsync(liveReloadMaxWaitMs * 2));
    expect([loadsOf(dashboardUsers), loadsOf(usersPageUsers)]).toEqual([2, 1]);
    expect(view('view-users').dataset.loads).toBe('1');
  });

  it('a stream that never pauses for a second still reloads the dashboard every few seconds', async () => {
    await showBoth();
    // Two messages a second for twelve seconds.
    await burst(24, 12_000);
    expect(loadsOf(dashboardUsers)).toBe(1 + Math.floor(12_000 / liveReloadMaxWaitMs));
    expect(loadsOf(usersPageUsers)).toBe(1);
  });

  it.each([
    ['the users page alone does not listen to the channel', <Users key="u" />, 0],
    ['two views that reload share one native subscription', [<Dashboard key="a" />, <Dashboard key="b" />], 1],
  ])('%s', async (_, views, subscriptions) => {
    await act(async () =>
      mount.root.render(
        <I18nProvider initial="en">
          <SessionProvider
            permissions={{ ...defaultPermissions, pages: { users: true } }}
            statuses={defaultStatuses}
            onStatusesSaved={() => undefined}
          >
            {views}
          </SessionProvider>
        </I18nProvider>,
      ),
    );
    expect(fake.listeners.get('ws-message')?.size ?? 0).toBe(subscriptions);
    act(() => mount.root.render(null));
    expect(fake.listeners.get('ws-message')?.size ?? 0).toBe(0);
  });
});

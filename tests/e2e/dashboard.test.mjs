// The dashboard against the reference server: its figures, the debounced reload
// on live messages and a server that stops answering mid-session.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts, signInByCommands } from './support/reference_server.mjs';
import { listOf, openConsole, serverGet, waitForLiveClient } from './support/console.mjs';
import { click, css, openPage, screenshot, statValue, textOf, waitForScreen, waitForState, waitForTextToBe } from './support/screens.mjs';

const dashboard = '[data-testid="view-dashboard"]';
const loadsStarted = (program) => program.execute((css) => Number(document.querySelector(css)?.dataset.loads), dashboard);
/** Waits until no reload is scheduled or under way. */
const waitUntilIdle = (program) => program.waitFor((css) => document.querySelector(css)?.dataset.busy === 'false', { args: [dashboard] });
const rowCount = (program, panel) =>
  program.execute((css) => document.querySelectorAll(`[data-testid="${css}"] .dashboard-row`).length, panel);

describe('dashboard', () => {
  let program, server;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
    await openConsole(program, server, demoAccounts.admin);
    await waitForState(program, 'dashboard', 'loaded');
    await waitForLiveClient(server);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test("shows the figures of the server's data", async () => {
    const users = listOf(await serverGet(program, '/api/users?per_page=500'), 'users');
    const alerts = listOf(await serverGet(program, '/api/alerts'), 'alerts');
    const logs = listOf(await serverGet(program, '/api/logs'), 'logs');
    const health = await serverGet(program, '/api/health');
    const online = users.filter((user) => user.online === true).length;
    const active = users.filter((user) => user.dismissed !== true).length;

    assert.equal(await textOf(program, statValue('tile-online')), `${online} / ${active || users.length}`);
    // Dismissed users are left out, as on the Users page and in Analytics.
    assert.equal(await textOf(program, statValue('tile-total')), String(active));
    assert.equal((await serverGet(program, '/api/analytics?period=today')).total_users, active);
    assert.equal(await textOf(program, statValue('tile-unread')), String(alerts.filter((a) => a.read !== true).length));
    assert.equal(await textOf(program, statValue('tile-uptime')), `${Math.floor(health.uptime_seconds / 3600)}h`);
    assert.equal(await textOf(program, 'live-users-badge'), `${online} online`);
    assert.equal(await rowCount(program, 'panel-live-users'), online);
    assert.equal(await rowCount(program, 'panel-alerts'), Math.min(5, alerts.length));
    assert.equal(await rowCount(program, 'panel-activity'), Math.min(8, logs.length));
    assert.equal(
      await textOf(program, 'server-line'),
      `v${health.version} · ${health.status} · DB: ${health.db_connected ? 'OK' : 'Error'}`,
    );
    assert.match(await textOf(program, 'dashboard-clock'), /^\d{2}:\d{2}:\d{2}$/);
    await screenshot(program, 'dashboard-dark');
  });

  test('writes the date in the display locale', async () => {
    const expected = await program.execute(() =>
      new Date().toLocaleDateString('uk-UA', { weekday: 'long', month: 'long', day: 'numeric', year: 'numeric' }),
    );
    await click(program, 'header-language');
    await click(program, 'language-uk');
    await waitForTextToBe(program, 'dashboard-date', expected);
    assert.match(await textOf(program, 'dashboard-clock'), /^\d{2}:\d{2}:\d{2}$/);
    await screenshot(program, 'dashboard-uk-dark');
    await click(program, 'header-language');
    await click(program, 'language-en');
    await program.waitFor(() => document.documentElement.lang === 'en');
  });

  test('ten "new_activity" messages within half a second cause one reload', async () => {
    const before = await loadsStarted(program);
    for (let i = 0; i < 10; i++) await server.control('POST', '/live/push', { type: 'new_activity' });
    await program.waitFor((count) => Number(document.querySelector('[data-testid="view-dashboard"]').dataset.loads) > count, {
      args: [before],
    });
    // Once nothing is scheduled or under way, no further reload can come from the burst.
    await waitUntilIdle(program);
    assert.equal(await loadsStarted(program), before + 1);
  });

  test('a burst of 2,000 presence messages causes one reload', async () => {
    const before = await loadsStarted(program);
    await program.execute(() => {
      for (let i = 0; i < 2000; i++) {
        window.__korvane._emit('ws-message', JSON.stringify({ type: i % 2 ? 'user_online' : 'user_offline', user_id: `u${i}` }));
      }
    });
    await program.waitFor((count) => Number(document.querySelector('[data-testid="view-dashboard"]').dataset.loads) > count, {
      args: [before],
    });
    await waitUntilIdle(program);
    assert.equal(await loadsStarted(program), before + 1);
  });

  test('messages of other types cause no reload', async () => {
    const before = await loadsStarted(program);
    await program.execute(() => window.__korvane._emit('ws-message', JSON.stringify({ type: 'user_renamed' })));
    await program.execute(() => window.__korvane._emit('ws-message', 'not json'));
    // The page has drawn what the messages caused: a reload would now be scheduled.
    await program.run(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await waitUntilIdle(program);
    assert.equal(await loadsStarted(program), before);
  });

  test('a light theme screenshot of the loaded dashboard', async () => {
    await click(program, 'header-theme');
    await screenshot(program, 'dashboard-light');
    await click(program, 'header-theme');
  });
});

describe('a server that stops answering mid-session', () => {
  let program, server;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('shows "Not connected" and "Disconnected" and the console keeps working', async () => {
    await signInByCommands(program, server);
    // Slow answers hold the console's first calls open, so the server can go down under them.
    await server.control('POST', '/faults/slow', { delay_ms: 2500 });
    await program.execute(() => location.reload());
    await waitForScreen(program, 'main');
    await server.control('POST', '/faults/down');

    await waitForState(program, 'dashboard', 'failed');
    assert.equal(await textOf(program, 'server-line'), 'Not connected');
    assert.equal(await textOf(program, statValue('tile-total')), '—');
    assert.equal(await textOf(program, statValue('tile-uptime')), '—');
    assert.equal(await textOf(program, css('[data-testid="panel-live-users"] .kx-empty')), 'No users online');

    await click(program, 'header-product');
    await waitForTextToBe(program, 'system-status', 'Disconnected');
    await screenshot(program, 'dashboard-down-dark');
    await click(program, 'header-product');

    await openPage(program, 'users');
    await openPage(program, 'dashboard');
    await waitForState(program, 'dashboard', 'failed');
    assert.equal(await textOf(program, 'server-line'), 'Not connected');
    await server.control('POST', '/faults/reset');
  });
});

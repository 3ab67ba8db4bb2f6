// The main console's frame: header, alerts, switches, sidebar and page switching,
// driven through the real program against the reference server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts } from './support/reference_server.mjs';
import { listOf, openConsole, serverGet, waitForLiveClient } from './support/console.mjs';
import {
  click,
  css,
  exists,
  openPage,
  screenshot,
  textOf,
  waitForElement,
  waitForGone,
  waitForState,
  waitForTextToBe,
} from './support/screens.mjs';
import { waitFor } from './support/wait.mjs';

const sidebarPages = (program) =>
  program.execute(() =>
    [...document.querySelectorAll('.sidebar__group')].map((group) => [
      group.dataset.group,
      [...group.querySelectorAll('[data-page]')].map((item) => item.dataset.page),
    ]),
  );

const alertIds = (program) =>
  program.execute(() => [...document.querySelectorAll('[data-testid="alerts-list"] [data-alert-id]')].map((row) => row.dataset.alertId));

// Each account gets a server of its own: opening the bell marks the alerts read
// on the server for everyone.
describe('main frame', () => {
  describe('a limited admin', () => {
    let program, server;
    before(async () => {
      server = await ReferenceServer.start();
      program = await Program.start();
      await openConsole(program, server, demoAccounts.limited);
    });
    after(async () => {
      await program?.stop();
      await server?.stop();
    });

    test('sees only the pages the policy allows (the assistant is switched off in it) and starts on Reports', async () => {
      assert.deepEqual(await sidebarPages(program), [['system', ['reports']]]);
      await waitForElement(program, 'view-reports');
      assert.equal(await textOf(program, css('.sidebar__role')), 'Administrator');
      assert.equal(await textOf(program, 'sidebar-username'), 'auditor');
    });

    test('never sees "Clear all" without the right to clear alerts', async () => {
      await click(program, 'header-bell');
      await waitForElement(program, css('[data-testid="alerts-list"] li'));
      assert.equal(await exists(program, 'alerts-clear'), false);
    });
  });

  describe('a super admin', () => {
    let program, server;
    before(async () => {
      server = await ReferenceServer.start();
      program = await Program.start();
      await openConsole(program, server, demoAccounts.admin);
      await waitForLiveClient(server);
    });
    after(async () => {
      await program?.stop();
      await server?.stop();
    });

    test('sees every page, the dashboard first, and the system info of the server', async () => {
      assert.deepEqual(await sidebarPages(program), [
        ['main', ['dashboard', 'analytics', 'monitoring']],
        ['data', ['screenshots', 'keylogger', 'files']],
        ['people', ['users', 'groups', 'policies']],
        ['system', ['reports', 'activitylog', 'settings']],
        ['assistant', ['ai']],
      ]);
      assert.equal(await textOf(program, css('.sidebar__role')), 'Super Admin');
      const online = listOf(await serverGet(program, '/api/users?per_page=500'), 'users').filter((user) => user.online === true).length;
      await click(program, 'header-product');
      await waitForTextToBe(program, 'system-online', String(online));
      assert.equal(await textOf(program, 'system-status'), 'Connected');
      assert.equal(await textOf(program, css('.system-popup__footer')), 'v0.2.0 • build-131028042026');
      await screenshot(program, 'frame-system-info-dark');
      await click(program, 'header-product');
      assert.equal(await exists(program, 'system-popup'), false);
    });

    test("lists the server's alerts; opening the bell marks them read here and on the server", async () => {
      const alerts = await serverGet(program, '/api/alerts?per_page=50');
      assert.ok(
        alerts.some((alert) => !alert.read),
        'the seed holds unread alerts',
      );
      await waitForElement(program, 'header-bell-dot');
      await click(program, 'header-bell');
      assert.deepEqual(
        await alertIds(program),
        alerts.map((alert) => String(alert.id)),
      );
      assert.equal(await exists(program, 'header-bell-dot'), false);
      assert.equal(await exists(program, css('.alert-row.is-unread')), false);
      await screenshot(program, 'frame-alerts-dark');
      await waitFor(async () => (await serverGet(program, '/api/alerts?per_page=50')).every((alert) => alert.read), {
        what: 'the server to hold every alert read',
      });
      assert.ok((await serverGet(program, '/api/alerts?per_page=50')).every((alert) => alert.read));
      await click(program, 'header-bell');
    });

    test('a live "new_alert" reloads the list and brings the dot back', async () => {
      const { sent } = await server.control('POST', '/live/push', { type: 'new_alert' });
      const pushed = sent.find((message) => message.type === 'new_alert');
      await waitForElement(program, 'header-bell-dot');
      await click(program, 'header-bell');
      assert.equal((await alertIds(program))[0], String(pushed.id));
      assert.equal(await textOf(program, css('.alert-row__message')), pushed.message);
      await click(program, 'header-bell');
    });

    test('switching the page recreates the view; the placeholder names the page', async () => {
      await openPage(program, 'users');
      assert.equal(await textOf(program, css('[data-testid="view-users"] .kx-view__title')), 'Users');
      assert.equal(await program.execute(() => document.querySelector('.sidebar__item.is-current')?.dataset.page), 'users');
      await screenshot(program, 'frame-placeholder-dark');
      await openPage(program, 'dashboard');
      await waitForState(program, 'dashboard', 'loaded');
      assert.equal(await program.execute(() => document.querySelector('[data-testid="view-dashboard"]').dataset.loads), '1');
    });

    test('the language switch translates the frame and remembers the choice', async () => {
      await click(program, 'header-language');
      await click(program, 'language-uk');
      await program.waitFor(() => document.documentElement.lang === 'uk');
      assert.equal(await program.execute(() => localStorage.getItem('korvane_lang')), 'uk');
      assert.notEqual(await textOf(program, css('.sidebar__item[data-page="dashboard"] span')), 'Dashboard');
      assert.equal(await exists(program, 'language-menu'), false);
      await screenshot(program, 'frame-dashboard-uk-dark');
      await click(program, 'header-language');
      await click(program, 'language-en');
      await program.waitFor(() => document.documentElement.lang === 'en');
    });

    test('the theme switch turns the whole console light and back', async () => {
      assert.equal(await program.execute(() => document.documentElement.dataset.theme ?? 'dark'), 'dark');
      await screenshot(program, 'frame-dashboard-dark');
      await click(program, 'header-theme');
      assert.equal(await program.execute(() => document.documentElement.dataset.theme), 'light');
      assert.equal(await program.execute(() => localStorage.getItem('korvane_theme')), 'light');
      assert.equal(await program.execute(() => document.querySelector('[data-testid="header-theme"]').title), 'Switch to dark theme');
      await screenshot(program, 'frame-dashboard-light');
      await click(program, 'header-product');
      await screenshot(program, 'frame-system-info-light');
      await click(program, 'header-bell');
      await screenshot(program, 'frame-alerts-light');
      await click(program, 'header-bell');
      await click(program, 'header-theme');
      assert.equal(await program.execute(() => document.documentElement.dataset.theme), 'dark');
    });

    test('"Clear all" empties the list here and on the server', async () => {
      await click(program, 'header-bell');
      await click(program, 'alerts-clear');
      assert.equal(await exists(program, 'alerts-empty'), true);
      assert.equal(await exists(program, 'alerts-clear'), false);
      await waitFor(async () => (await serverGet(program, '/api/alerts?per_page=50')).length === 0, {
        what: 'the server to hold no alerts',
      });
      assert.deepEqual(await serverGet(program, '/api/alerts?per_page=50'), []);
      await click(program, 'header-bell');
    });

    test('sign-out leaves the console for the sign-in screen', async () => {
      await click(program, 'sidebar-signout');
      await waitForGone(program, 'screen-main');
      assert.equal(await exists(program, 'sidebar'), false);
    });
  });
});

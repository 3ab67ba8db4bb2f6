// The analytics page against the reference server, reached through a recording proxy so
// that the test sees the queries the program sent: periods, a group, the server's figures,
// drawn charts, and a failed load that keeps the figures on show.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer } from './support/reference_server.mjs';
import { openConsole, openProxiedConsole, serverGet } from './support/console.mjs';
import { choose, click, css, exists, openPage, screenshot, statValue, textOf } from './support/screens.mjs';

const view = '[data-testid="view-analytics"]';

async function waitForLoad(program, loadsBefore) {
  await program.waitFor(
    (css, count) => {
      const page = document.querySelector(css);
      return page?.dataset.state === 'loaded' && Number(page.dataset.loads) > count;
    },
    { args: [view, loadsBefore] },
  );
}

const panelTitle = css('[data-testid="analytics-panel-trend"] .kx-panel__title');
const loads = (program) => program.execute((css) => Number(document.querySelector(css)?.dataset.loads ?? 0), view);

/** Whether each chart canvas of the page has drawn pixels, by test id. */
const drawnCharts = (program) =>
  program.execute(() =>
    Object.fromEntries(
      [...document.querySelectorAll('.kx-chart')].map((box) => {
        const canvas = box.querySelector('canvas');
        const pixels = canvas.width > 0 ? canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data : [];
        let drawn = false;
        for (let i = 3; i < pixels.length && !drawn; i += 4) drawn = pixels[i] !== 0;
        return [box.dataset.testid, drawn];
      }),
    ),
  );

async function expectFigures(program, figures) {
  assert.equal(await textOf(program, statValue('analytics-total-users')), `${figures.total_users}${figures.online_users} online`);
  assert.equal(await textOf(program, statValue('analytics-total-hours')), `${Math.round(figures.total_work_hours)}h`);
  assert.equal(await textOf(program, statValue('analytics-avg-start-end')), `${figures.avg_start} → ${figures.avg_end}`);
  assert.equal(await textOf(program, statValue('analytics-productivity')), `${figures.productivity_pct}%`);
  assert.equal(await textOf(program, 'analytics-screenshots-total'), `${figures.screenshots_total} total`);
  const rows = await program.execute(() =>
    ['attendance', 'breaks', 'apps', 'sites', 'screenshots'].map(
      (panel) =>
        document.querySelectorAll(
          `[data-testid="analytics-panel-${panel}"] .kx-table__row, [data-testid="analytics-panel-${panel}"] .kx-ranked__row`,
        ).length,
    ),
  );
  assert.deepEqual(rows, [
    figures.attendance.length,
    figures.breaks_data.length,
    figures.top_apps.length,
    figures.top_sites.length,
    figures.screenshots_by_user.length,
  ]);
}

describe('analytics', () => {
  let program, server, proxy, running;
  before(async () => {
    running = await openProxiedConsole();
    ({ program, server, proxy } = running);
    await openPage(program, 'analytics');
  });
  after(() => running?.stop());

  test("Week, then a group: the queries sent and the server's figures with drawn charts", async () => {
    proxy.requests.length = 0;
    let before = await loads(program);
    await click(program, 'analytics-period-week');
    await waitForLoad(program, before);
    assert.ok(proxy.requests.includes('/api/analytics?period=week'), proxy.requests.join('\n'));
    assert.ok(proxy.requests.includes('/api/health'));

    before = await loads(program);
    await choose(program, 'analytics-group', 'Sales Team');
    await waitForLoad(program, before);
    assert.ok(proxy.requests.includes('/api/analytics?period=week&group=Sales+Team'), proxy.requests.join('\n'));

    const figures = await serverGet(program, '/api/analytics?period=week&group=Sales+Team');
    await expectFigures(program, figures);
    assert.equal(await textOf(program, panelTitle), 'Productivity Trend (Last 7 Days)');
    await program.waitFor(() => {
      const boxes = document.querySelectorAll('.kx-chart canvas');
      return boxes.length === 3 && [...boxes].every((canvas) => canvas.width > 0);
    });
    // Chart.js draws within a frame or two of its layout; the canvases are read once they hold pixels.
    await program.waitFor(() =>
      [...document.querySelectorAll('.kx-chart canvas')].every((canvas) => {
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) return true;
        return false;
      }),
    );
    assert.deepEqual(await drawnCharts(program), {
      'analytics-chart-groups': true,
      'analytics-chart-hourly': true,
      'analytics-chart-trend': true,
    });
    const health = await serverGet(program, '/api/health');
    assert.match(await textOf(program, 'analytics-system'), new RegExp(`v${health.version.replace(/\./g, '\\.')}`));
    await screenshot(program, 'analytics-week-sales-dark');
  });

  test('a failed load keeps the figures on show', async () => {
    const shown = await textOf(program, statValue('analytics-total-users'));
    const system = await textOf(program, 'analytics-system');
    await server.control('POST', '/faults/error500');
    try {
      const before = await loads(program);
      await click(program, 'analytics-period-month');
      await waitForLoad(program, before);
      assert.equal(await textOf(program, statValue('analytics-total-users')), shown);
      assert.equal(await textOf(program, 'analytics-system'), system);
      assert.equal(await textOf(program, panelTitle), 'Productivity Trend (Last 30 Days)');
    } finally {
      await server.control('POST', '/faults/reset');
    }
  });
});

describe('analytics of a server that fails from the start', () => {
  let program, server;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
    await openConsole(program, server);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('shows empty figures and "Server not connected"', async () => {
    await server.control('POST', '/faults/error500');
    await openPage(program, 'analytics');
    assert.equal(await textOf(program, statValue('analytics-total-hours')), '0h');
    assert.equal(await textOf(program, statValue('analytics-avg-start-end')), '--:-- → --:--');
    assert.equal(await textOf(program, 'analytics-system-none'), 'Server not connected');
    assert.equal(await textOf(program, css('[data-testid="analytics-panel-groups"] .kx-empty')), 'No data yet');
    assert.equal(await exists(program, 'analytics-panel-trend'), false);
    // The hourly chart is drawn even without figures: only its axes.
    assert.deepEqual(Object.keys(await drawnCharts(program)), ['analytics-chart-hourly']);
  });
});

// The monitoring timeline against the reference server: the day's groups, zooming by
// drag, wheel and keys, a block's details, a date change that keeps a card's zoom,
// and a failed load.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer } from './support/reference_server.mjs';
import { openConsole, serverGet } from './support/console.mjs';
import { click, css, exists, keys, openPage, press, screenshot, textOf, waitForElement, waitForGone } from './support/screens.mjs';
import { testNow } from './support/test_clock.mjs';

const view = '[data-testid="view-monitoring"]';
const card = (id) => `[data-testid="timeline-card"][data-group="${id}"]`;
const zoomWindow = (id) => css(`${card(id)} [data-testid="timeline-zoom-window"]`);
/** The UTC day `offset` days from the test clock's today, or from `from` (YYYY-MM-DD). */
const utcDay = (offset = 0, from = testNow()) => new Date(new Date(from).getTime() + offset * 86400000).toISOString().slice(0, 10);

/** Waits until the page shows the answer for `date` and reports how many loads it started. */
async function waitForDay(program, date) {
  await program.waitFor(
    (css, day) => {
      const page = document.querySelector(css);
      return page?.dataset.state === 'loaded' && page.dataset.date === day;
    },
    { args: [view, date] },
  );
}

/** The track of a card in viewport pixels, the card scrolled to the top of the view first. */
const trackRect = (program, id) =>
  program.execute((css) => {
    document.querySelector(css).scrollIntoView({ block: 'start' });
    const { left, top, width } = document.querySelector(`${css} [data-testid="timeline-track"]`).getBoundingClientRect();
    return { left, top, width };
  }, card(id));

/** A drag with the real pointer from x0 to x1 (viewport pixels) at height y. */
function drag(program, y, x0, x1) {
  const move = (x) => ({ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) });
  return program.session.perform([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [move(x0), { type: 'pointerDown', button: 0 }, move((x0 + x1) / 2), move(x1), { type: 'pointerUp', button: 0 }],
    },
  ]);
}

const clock = (seconds) =>
  [Math.floor(seconds / 3600), Math.floor((seconds % 3600) / 60), seconds % 60].map((part) => String(part).padStart(2, '0')).join(':');

async function openMonitoring(program) {
  await openPage(program, 'monitoring');
  await waitForDay(program, utcDay());
}

/** Picks `date` in the date picker, turning its month if needed, and waits for its answer. */
async function chooseDay(program, date) {
  await click(program, 'monitoring-date');
  if (!(await exists(program, css(`[data-date="${date}"]`)))) {
    const firstShown = await program.execute(
      () => document.querySelector('[data-testid="monitoring-date-calendar"] [data-date]').dataset.date,
    );
    const turn = date < firstShown ? 'first' : 'last';
    await click(program, css(`[data-testid="monitoring-date-calendar"] .kx-calendar__head button:${turn}-of-type`));
  }
  await click(program, css(`[data-date="${date}"]`));
  await waitForDay(program, date);
}

/**
 * The latest day, today or up to a week back, with a group whose first user has a work
 * block with applications: the tests that click and zoom blocks need one, and today
 * may have none (a weekend, or just after midnight).
 */
async function dayWithSample(program) {
  for (let offset = 0; offset > -8; offset--) {
    const date = utcDay(offset);
    const answer = await serverGet(program, `/api/monitoring/${date}`);
    for (const group of answer.groups) {
      const block = group.users[0]?.activities.find(
        (item) => item.block_type === 'work' && item.apps?.length > 1 && item.end - item.start > 1800,
      );
      if (block) return { date, group, block };
    }
  }
  throw new Error('no day of the last week has a work block with applications');
}

describe('monitoring', () => {
  let program, server, day, sample;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
    await openConsole(program, server);
    await openMonitoring(program);
    day = await serverGet(program, `/api/monitoring/${utcDay()}`);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test("shows the day's groups and users with the server's counts", async () => {
    const shown = await program.execute(() =>
      [...document.querySelectorAll('[data-testid="timeline-card"]')].map((node) => ({
        id: node.dataset.group,
        name: node.querySelector('.timeline-card__name').textContent,
        online: node.querySelector('[data-testid="timeline-online"]').textContent,
        rows: [...node.querySelectorAll('.timeline-names__name')].map((name) => name.textContent),
      })),
    );
    assert.deepEqual(
      shown,
      day.groups.map((group) => ({
        id: group.id,
        name: group.name,
        online: `${group.users.filter((user) => user.online).length}/${group.users.length} online`,
        rows: group.users.map((user) => user.name),
      })),
    );
    // Each card paints its rows' blocks on its canvas: some when its first row has
    // blocks, none when no row has any (a group's day off).
    const drawn = await program.waitFor(() => {
      const tracks = [...document.querySelectorAll('[data-testid="timeline-card"]')].map((node) => [
        node.dataset.group,
        node.querySelector('[data-testid="timeline-track"]').dataset.drawn,
      ]);
      return tracks.every(([, count]) => count !== undefined) && Object.fromEntries(tracks.map(([id, count]) => [id, Number(count)]));
    });
    for (const group of day.groups) {
      if (group.users[0]?.activities.length) assert.ok(drawn[group.id] > 0, `${group.name} draws its first row's blocks`);
      if (!group.users.some((user) => user.activities.length)) assert.equal(drawn[group.id], 0, `${group.name} has no blocks to draw`);
    }
    await screenshot(program, 'monitoring-dark');
  });

  test('the blocks of the latest day with work open on the chosen date', async () => {
    sample = await dayWithSample(program);
    if (sample.date !== utcDay()) await chooseDay(program, sample.date);
    await program.waitFor((css) => Number(document.querySelector(css)?.dataset.drawn) > 0, {
      args: [`${card(sample.group.id)} [data-testid="timeline-track"]`],
    });
  });

  test('the cursor reads the time under the pointer', async () => {
    const id = sample.group.id;
    const rect = await trackRect(program, id);
    const badge = `${card(id)} [data-testid="timeline-cursor-badge"]`;
    const x = Math.round(rect.left + rect.width / 2);
    await program.session.perform([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', duration: 0, origin: 'viewport', x, y: Math.round(rect.top + 2) }],
      },
    ]);
    await program.waitFor((css) => document.querySelector(css)?.hidden === false, { args: [badge] });
    assert.equal(await textOf(program, css(badge)), clock(Math.floor(((x - rect.left) / rect.width) * 86400)));
    // Scrolling the page moves the track away from the still pointer: the badge goes with it.
    // Up when the sample's card is the last one and the page is scrolled to its end.
    const moved = await program.execute((selector) => {
      const page = document.querySelector(selector);
      const before = page.scrollTop;
      page.scrollTop += page.scrollTop + page.clientHeight >= page.scrollHeight - 1 ? -40 : 40;
      return page.scrollTop !== before;
    }, view);
    assert.ok(moved, 'the page scrolls');
    await program.waitFor((selector) => document.querySelector(selector)?.hidden === true, { args: [badge] });
    await program.execute((selector) => document.querySelector(selector).scrollTo({ top: 0 }), view);
    // Nothing of the page reaches out of its own scroll box: the window's main area
    // would then scroll too and take the page's head out of sight.
    const overflow = await program.execute(() => {
      const main = document.querySelector('.main-content');
      return main.scrollHeight - main.clientHeight;
    });
    assert.equal(overflow, 0);
  });

  test('a drag across the track zooms and shows the window in the zoom bar', async () => {
    const id = sample.group.id;
    const rect = await trackRect(program, id);
    // Between the rows' block bands, where a press starts a drag rather than a click.
    const y = rect.top + 2;
    const [x0, x1] = [rect.left + rect.width * 0.25, rect.left + rect.width * 0.5].map(Math.round);
    await drag(program, y, x0, x1);
    const start = Math.floor(((x0 - rect.left) / rect.width) * 86400);
    const end = Math.ceil(((x1 - rect.left) / rect.width) * 86400);
    await waitForElement(program, zoomWindow(id));
    assert.equal(await textOf(program, zoomWindow(id)), `${clock(start)} — ${clock(end)}`);
    // A drag of 9 px changes nothing.
    await drag(program, y, x0, x0 + 9);
    assert.equal(await textOf(program, zoomWindow(id)), `${clock(start)} — ${clock(end)}`);
    await click(program, css(`${card(id)} [data-testid="timeline-zoom-reset"]`));
    await waitForGone(program, zoomWindow(id));
  });

  test('clicking a block opens its dialog with its applications', async () => {
    const rect = await trackRect(program, sample.group.id);
    const middle = (sample.block.start + sample.block.end) / 2;
    const x = rect.left + (middle / 86400) * rect.width;
    await program.session.perform([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(rect.top + 16) },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);
    await waitForElement(program, 'timeline-detail');
    const apps = await program.execute(() =>
      [...document.querySelectorAll('[data-testid="timeline-detail-apps"] .timeline-detail__name')].map((node) => node.textContent),
    );
    assert.deepEqual(
      apps,
      sample.block.apps.map((app) => app.name),
    );
    assert.equal(await textOf(program, css('[data-testid="timeline-detail"] h2')), 'Activity Details');
    assert.equal(await textOf(program, 'timeline-detail-times'), `${clock(sample.block.start)} — ${clock(sample.block.end)}`);
    await screenshot(program, 'monitoring-detail-dark');
    await click(program, 'timeline-detail-close');
    await waitForGone(program, 'timeline-detail');
  });

  test('keys reach the blocks and zoom: arrows, Enter, Escape, + and 0', async () => {
    const id = sample.group.id;
    const track = css(`${card(id)} [data-testid="timeline-track"]`);
    await press(program, track, keys.right); // the first block in view
    const announced = await textOf(program, css(`${card(id)} [data-testid="timeline-keyboard-block"]`));
    assert.match(announced, new RegExp(`^${sample.group.users[0].name} · `));
    await press(program, track, keys.enter);
    await waitForElement(program, 'timeline-detail');
    await press(program, 'timeline-detail', keys.escape);
    await waitForGone(program, 'timeline-detail');
    // The focus came back to the track, where + zooms around the chosen block and 0 resets.
    await press(program, track, '+');
    await waitForElement(program, zoomWindow(id));
    await press(program, track, '0');
    await waitForGone(program, zoomWindow(id));
  });

  test('Ctrl+wheel zooms around the pointer and Shift+wheel pans', async () => {
    const id = sample.group.id;
    const rect = await trackRect(program, id);
    const wheel = (init) =>
      program.execute(
        (css, options) =>
          document
            .querySelector(`${css} [data-testid="timeline-track"]`)
            .dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, ...options })),
        card(id),
        { clientX: rect.left + rect.width / 2, clientY: rect.top + 2, ...init },
      );
    await wheel({ deltaY: -500, ctrlKey: true });
    await waitForElement(program, zoomWindow(id));
    const zoomed = await textOf(program, zoomWindow(id));
    await wheel({ deltaY: 200, shiftKey: true });
    await program.waitFor((css, before) => document.querySelector(`${css} [data-testid="timeline-zoom-window"]`)?.textContent !== before, {
      args: [card(id), zoomed],
    });
    const [from, to] = (await textOf(program, zoomWindow(id))).split(' — ');
    assert.ok(from > zoomed.split(' — ')[0] && to > zoomed.split(' — ')[1], 'the window moved later in the day');
    await click(program, css(`${card(id)} [data-testid="timeline-zoom-reset"]`));
  });

  test("a date change reloads the day and keeps a card's zoom when its group remains", async () => {
    const id = sample.group.id;
    const rect = await trackRect(program, id);
    await drag(program, rect.top + 2, rect.left + 20, rect.left + 120);
    await waitForElement(program, zoomWindow(id));
    const zoomed = await textOf(program, zoomWindow(id));
    const loads = await program.execute((css) => Number(document.querySelector(css).dataset.loads), view);

    const dayBefore = utcDay(-1, sample.date);
    await chooseDay(program, dayBefore);

    assert.equal(await program.execute((css) => Number(document.querySelector(css).dataset.loads), view), loads + 1);
    assert.equal(await textOf(program, zoomWindow(id)), zoomed);
    const before = await serverGet(program, `/api/monitoring/${dayBefore}`);
    const names = await program.execute(
      (css) => [...document.querySelectorAll(`${css} .timeline-names__name`)].map((node) => node.textContent),
      card(id),
    );
    assert.deepEqual(
      names,
      before.groups.find((group) => group.id === id).users.map((user) => user.name),
    );
  });

  test('a failed load shows the empty text', async () => {
    await server.control('POST', '/faults/error500');
    try {
      await chooseDay(program, utcDay());
      // Tomorrow (UTC) cannot be chosen.
      await click(program, 'monitoring-date');
      assert.equal(await program.execute((date) => document.querySelector(`[data-date="${date}"]`)?.disabled ?? true, utcDay(1)), true);
      await click(program, 'monitoring-date');
      assert.equal(await textOf(program, 'monitoring-empty'), 'No groups or activity data for this date.');
      assert.equal(await program.execute(() => document.querySelectorAll('[data-testid="timeline-card"]').length), 0);
    } finally {
      await server.control('POST', '/faults/reset');
    }
  });
});

// Benchmark of every page of the real program at the demo deployment and at a generated
// deployment of 10,000 users (the reference server's --users), with the timeline figure
// G8 at 500 and 10,000 users and the screenshots page's memory check; see ./run. Every
// figure is printed beside its target, marked met or missed; it asserts nothing.
import { Program } from '../../tests/e2e/support/program.mjs';
import { ReferenceServer, demoAccounts } from '../../tests/e2e/support/reference_server.mjs';
import { openConsole } from '../../tests/e2e/support/console.mjs';
import { click, css, openPage } from '../../tests/e2e/support/screens.mjs';
import { mib, pss, settledPss } from './memory.mjs';
import * as inPage from './page.mjs';

const large = Number(process.env.USERS ?? 10000);
const rounds = Number(process.env.ROUNDS ?? 3);
const parts = new Set((process.env.PARTS ?? 'tour,timeline,screenshots').split(','));
const budgetSeconds = Number(process.env.BUDGET_SECONDS ?? 540);
const pageTimeoutMs = 40000;

// Everything started here, stopped in reverse order at the end, on a signal or when the
// time budget runs out.
const started = [];
const keep = (part) => {
  started.push(part);
  return part;
};
async function stopAll() {
  for (const part of started.splice(0).reverse()) {
    await part.stop().catch((error) => console.error(`stopping: ${error.message}`));
  }
}
async function stopOne(part) {
  started.splice(started.indexOf(part), 1);
  await part.stop();
}
let aborting = false;
async function abort(why) {
  if (aborting) return;
  aborting = true;
  console.error(`scale bench: ${why}; stopping what it started`);
  await stopAll();
  process.exit(1);
}
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => abort(`stopped by ${signal}`));
const budget = setTimeout(() => abort(`out of time after ${budgetSeconds} s`), budgetSeconds * 1000);
// The run script starts this in a session of its own; should the script end first, in any way, so does this.
const parent = process.ppid;
const orphaned = setInterval(() => process.ppid !== parent && abort('the run script ended'), 1000);
const began = Date.now();
const log = (text) => console.error(`[${((Date.now() - began) / 1000).toFixed(0).padStart(3)} s] ${text}`);

/** The pages in the order of the tour; Administrators is a section of Settings, timed from the same visit. */
const tour = [
  ['Dashboard', 'dashboard'],
  ['Monitoring', 'monitoring'],
  ['Analytics', 'analytics'],
  ['Screenshots', 'screenshots'],
  ['Keystrokes', 'keylogger'],
  ['File Transfers', 'files'],
  ['Activity Log', 'activitylog'],
  ['Users', 'users'],
  ['Groups', 'groups'],
  ['Policies', 'policies'],
  ['Reports', 'reports'],
  ['Settings', 'settings', { Administrators: '[data-testid^="admin-actions-"]' }],
  ['AI assistant', 'ai'],
];
const pageNames = tour.flatMap(([name, , marks = {}]) => [name, ...Object.keys(marks)]);
// Pages whose lists the server pages hold to their demo time; Users and Monitoring read the
// whole deployment and are held to a time of their own.
const serverPaged = new Set(['Screenshots', 'Keystrokes', 'File Transfers', 'Activity Log']);
const absoluteTarget = { Monitoring: 1500, Users: 1500 };

async function visit(program, [name, page, marks = {}]) {
  try {
    const result = await program.run(inPage.visitPage, page, `view-${page}`, marks, pageTimeoutMs);
    const named = { [name]: result.times.content };
    for (const mark of Object.keys(marks)) named[mark] = result.times[mark];
    return { ...result, named };
  } catch (error) {
    // The page's script did not answer in time: its main thread is busy beyond the limit.
    await program.waitFor(() => true, { timeout: 120000 });
    return { named: Object.fromEntries([name, ...Object.keys(marks)].map((n) => [n, undefined])), stall: NaN, nodes: NaN, state: `no answer (${error.message.slice(0, 60)})`, timedOut: true };
  }
}

/**
 * Two tours of every page from the assistant (which loads nothing). The first reads the
 * memory after each page and after the whole tour; the second, with every view's code
 * already loaded, gives the times, stalls and node counts.
 */
async function tourOf(program, label) {
  await openPage(program, 'ai');
  const rows = Object.fromEntries(pageNames.map((name) => [name, {}]));
  for (const pass of [1, 2]) {
    for (const entry of tour) {
      const result = await visit(program, entry);
      for (const [name, time] of Object.entries(result.named)) {
        const row = rows[name];
        if (pass === 1) row.coldTime = time;
        else Object.assign(row, { time, stall: result.stall, nodes: result.nodes, most: result.most, state: result.state, problem: result.problem });
      }
      if (pass === 1) {
        // Longer before and after Monitoring, whose difference is its memory.
        rows[entry[0]].pss = (await settledPss(program, ['dashboard', 'monitoring'].includes(entry[1]) ? 3000 : 1500)).total;
      }
      log(`${label} pass ${pass}: ${entry[0]} ${JSON.stringify(result.named)} state ${result.state}`);
    }
    if (pass === 1) rows.tourPss = (await settledPss(program, 3000, 5)).total;
  }
  return rows;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** G8 as the timeline benchmark measures it, and the frame gaps of its zooms and of a fast scroll. */
async function timeline(program, users, { scroll }) {
  await program.execute(inPage.recordFrames);
  const firstPaint = [];
  const bareFull = [];
  const zoomGaps = [];
  let blocks = 0;
  let drawn = 0;
  for (let round = 0; round < rounds; round++) {
    await openPage(program, 'dashboard');
    const left = await program.execute(() => performance.now());
    await program.execute(() => document.querySelector('.sidebar__item[data-page="monitoring"]').click());
    const answer = await program.waitFor(
      (after) => {
        const problem = document.querySelector('[data-testid="view-monitoring"] [data-testid="view-problem"]');
        if (problem) return { problem: problem.textContent };
        const at = performance.getEntriesByName('kx-timeline-answer').find((mark) => mark.startTime > after)?.startTime;
        return at === undefined ? null : { at };
      },
      { args: [left], timeout: 120000, what: 'the day to arrive' },
    );
    // A day the program could not load has no first paint to time.
    if (answer.problem) return { users, failed: answer.problem };
    const answerAt = answer.at;
    const painted = await program.waitFor(inPage.paintedFrame, { args: [answerAt], timeout: 120000, what: 'the track to paint' });
    firstPaint.push(painted.frame - answerAt);
    if (round === 0) blocks = await program.run(inPage.keepDay);
    bareFull.push(await program.run(inPage.bareCanvas, 0, 86400));
    drawn = await program.execute(() => Number(document.querySelector('[data-testid="timeline-track"]').dataset.drawn));

    const drag = await program.execute(inPage.dragZoom);
    const zoomed = await program.waitFor(inPage.paintedFrame, { args: [drag.released], timeout: 60000, what: 'the zoomed paint' });
    await program.run(inPage.frames, 5);
    zoomGaps.push((await program.execute(inPage.longestGap, drag.pressed, zoomed.frame + 80)).gap);
    await click(program, 'timeline-zoom-reset');
    log(`timeline ${users}: round ${round + 1} first paint ${firstPaint.at(-1).toFixed(0)} ms, bare ${bareFull.at(-1).toFixed(0)} ms`);
  }
  const result = { users, blocks, drawn, firstPaint: median(firstPaint), bare: median(bareFull), zoomGap: Math.max(...zoomGaps) };
  if (scroll) {
    await program.run(inPage.frames, 10);
    result.scroll = await program.run(inPage.scrollMonitoring, 400, 120);
  }
  return result;
}

/** Scrolls the screenshot grid a view at a time, each stop until the cards in sight show their thumbnails. */
async function loadThumbnails(program) {
  for (let stop = 0; ; stop++) {
    const more = await program.execute((index) => {
      const view = document.querySelector('[data-testid="view-screenshots"]');
      view.scrollTop = index * view.clientHeight * 0.8;
      return view.scrollTop < view.scrollHeight - view.clientHeight;
    }, stop);
    await program.waitFor(() => {
      const box = document.querySelector('[data-testid="view-screenshots"]').getBoundingClientRect();
      const inSight = [...document.querySelectorAll('[data-testid="screenshot-card"]')].filter((card) => {
        const rect = card.getBoundingClientRect();
        return rect.bottom > box.top && rect.top < box.bottom;
      });
      return inSight.every((card) => {
        const image = card.querySelector('[data-testid="screenshot-thumbnail"]');
        return image?.complete && image.naturalWidth > 0;
      });
    }, { timeout: 20000, what: 'the thumbnails in sight' });
    if (!more) break;
  }
  await program.execute(() => (document.querySelector('[data-testid="view-screenshots"]').scrollTop = 0));
}

const cardIds = (program) =>
  program.execute(() => [...document.querySelectorAll('[data-testid="screenshot-card"]')].map((card) => card.dataset.id));

/** PSS after turning through 50 pages of every day's screenshots and opening 100 full images ÷ after the first page. */
async function screenshotsMemory(program) {
  const pages = 50;
  const images = 100;
  await openPage(program, 'screenshots');
  await click(program, 'screenshots-day');
  await click(program, css('[data-testid="screenshots-day-calendar"] .kx-link-button--muted'));
  await program.waitFor(() => /^25 of \d{4,}/.test(document.querySelector('[data-testid="screenshots-count"]')?.textContent), { what: 'every day\'s screenshots' });
  await loadThumbnails(program);
  const first = await settledPss(program, 3000, 5);
  let opened = 0;
  for (let page = 2; page <= pages; page++) {
    const before = (await cardIds(program))[0];
    await click(program, 'screenshots-pager-next');
    await program.waitFor((id) => document.querySelector('[data-testid="screenshot-card"]')?.dataset.id !== id, { args: [before] });
    await loadThumbnails(program);
    for (const id of (await cardIds(program)).slice(0, Math.ceil(images / (pages - 1)))) {
      if (opened === images) break;
      await program.execute((card) => document.querySelector(`[data-testid="screenshot-card"][data-id="${card}"]`).click(), id);
      await program.waitFor(() => {
        const image = document.querySelector('[data-testid="viewer-image"]');
        return image?.complete && image.naturalWidth > 0;
      }, { timeout: 30000, what: 'the full image' });
      await program.execute(() => document.querySelector('[data-testid="viewer-close"]').click());
      await program.waitFor(() => !document.querySelector('[data-testid="viewer-image"]'));
      opened++;
    }
    if (page % 10 === 0) log(`screenshots: page ${page}, ${opened} images, PSS ${mib((await pss(program.home)).total)}`);
  }
  const last = await settledPss(program, 3000, 5);
  return { pages, opened, first, last };
}

async function signedIn(server) {
  const program = keep(await Program.start());
  await openConsole(program, server, demoAccounts.admin);
  return program;
}

// ---- the run ----

const want = { demo: parts.has('tour') || parts.has('screenshots'), large: parts.has('tour') || parts.has('timeline'), small: parts.has('timeline') };
log(`starting the reference servers (${[want.demo && 'demo', want.large && `${large} users`, want.small && '500 users'].filter(Boolean).join(', ')})`);
const [demo, big, small] = await Promise.all([
  want.demo ? ReferenceServer.start().then(keep) : null,
  want.large ? ReferenceServer.start({ args: ['--users', String(large)] }).then(keep) : null,
  want.small ? ReferenceServer.start({ args: ['--users', '500'] }).then(keep) : null,
]);
const results = {};
try {
  if (parts.has('tour')) {
    let program = await signedIn(demo);
    results.demoTour = await tourOf(program, 'demo');
    await stopOne(program);
    program = await signedIn(big);
    results.largeTour = await tourOf(program, `${large} users`);
    if (parts.has('timeline')) results.largeTimeline = await timeline(program, large, { scroll: true });
    await stopOne(program);
  } else if (parts.has('timeline')) {
    const program = await signedIn(big);
    results.largeTimeline = await timeline(program, large, { scroll: true });
    await stopOne(program);
  }
  if (parts.has('timeline')) {
    const program = await signedIn(small);
    results.smallTimeline = await timeline(program, 500, { scroll: false });
    await stopOne(program);
  }
  if (parts.has('screenshots')) {
    const program = await signedIn(demo);
    results.screenshots = await screenshotsMemory(program);
    await stopOne(program);
  }
} catch (error) {
  console.error(error);
  await stopAll();
  process.exit(1);
}
await stopAll();
clearTimeout(budget);
clearInterval(orphaned);
log('done');
report(results);

// ---- the report ----

function report({ demoTour, largeTour, smallTimeline, largeTimeline, screenshots }) {
  const ms = (value) => (value === undefined || Number.isNaN(value) ? 'timed out' : `${Math.round(value)} ms`);
  const mark = (met) => (met ? 'met' : '**missed**');
  const bigLabel = `${large.toLocaleString('en')} users`;
  if (demoTour && largeTour) {
    console.log(`\nPages (time to content: click to the first frame with the view loaded, views' code already loaded; stall: longest animation-frame gap meanwhile; PSS after the first visit)\n`);
    console.log(`| page | time, demo | time, ${bigLabel} | ratio | target | elements, demo / ${large / 1000}k | longest stall, demo / ${large / 1000}k | PSS, demo / ${large / 1000}k |`);
    console.log('|---|---|---|---|---|---|---|---|');
    for (const name of pageNames) {
      const a = demoTour[name];
      const b = largeTour[name];
      const ratio = b.time / a.time;
      // A page that could not load its data meets no target.
      const loaded = !a.problem && !b.problem;
      const targets = [];
      if (serverPaged.has(name)) targets.push(`≤ 1.5× ${mark(loaded && ratio <= 1.5)}`);
      if (absoluteTarget[name]) targets.push(`≤ ${absoluteTarget[name] / 1000} s ${mark(loaded && b.time <= absoluteTarget[name])}`);
      targets.push(`≤ 3,000 elements ${mark(loaded && a.nodes <= 3000 && b.nodes <= 3000)}`);
      const state = b.problem ? ` (failed: ${b.problem})` : ['ready', 'loaded', 'shown'].includes(b.state) ? '' : ` (${b.state})`;
      const nodes = (row) => `${row.nodes}${row.nodes > 3000 && row.most ? ` (${row.most.count} ${row.most.kind})` : ''}`;
      console.log(
        `| ${name} | ${ms(a.time)} | ${ms(b.time)}${state} | ${Number.isFinite(ratio) ? ratio.toFixed(2) : '—'} | ${targets.join('; ')} | ${nodes(a)} / ${nodes(b)} | ${ms(a.stall)} / ${ms(b.stall)} | ${a.pss ? mib(a.pss) : '—'} / ${b.pss ? mib(b.pss) : '—'} |`,
      );
    }
    const tourRatio = largeTour.tourPss / demoTour.tourPss;
    const monitoringAdds = ((largeTour.Monitoring.pss - largeTour.Dashboard.pss) * 1024) / 1e6;
    console.log('\n| figure | value | baseline | ratio | target |');
    console.log('|---|---|---|---|---|');
    console.log(`| PSS after the tour at ${bigLabel} ÷ the demo tour | ${mib(largeTour.tourPss)} | ${mib(demoTour.tourPss)} | ${tourRatio.toFixed(2)} | ≤ 1.3 ${mark(tourRatio <= 1.3)} |`);
    const loaded = !largeTour.Monitoring.problem;
    console.log(`| PSS that Monitoring adds at ${bigLabel} × 60 blocks (after it − after the dashboard) | ${monitoringAdds.toFixed(0)} MB${loaded ? '' : ' (the day did not load)'} | — | — | ≤ 150 MB ${mark(loaded && monitoringAdds <= 150)} |`);
  } else console.log('\n| figure | value | baseline | ratio | target |\n|---|---|---|---|---|');
  for (const t of [smallTimeline, largeTimeline].filter(Boolean)) {
    if (t.failed) {
      console.log(`| G8 Monitoring first paint at ${t.users.toLocaleString('en')} users ÷ bare canvas | the day did not load: ${t.failed} | — | — | ≤ 3 **missed** |`);
      continue;
    }
    const ratio = t.firstPaint / t.bare;
    console.log(`| G8 Monitoring first paint at ${t.users.toLocaleString('en')} users (${t.blocks.toLocaleString('en')} blocks; the track drew ${t.drawn}) ÷ bare canvas | ${ms(t.firstPaint)} | ${ms(t.bare)} | ${ratio.toFixed(2)} | ≤ 3 ${mark(ratio <= 3)} |`);
  }
  if (largeTimeline?.failed) {
    console.log(`| longest frame gap zooming and scrolling Monitoring at ${bigLabel} | not measured: the day did not load | — | — | ≤ 100 ms **missed** |`);
  } else if (largeTimeline) {
    console.log(`| longest frame gap zooming Monitoring at ${bigLabel} (drag, ${rounds} rounds) | ${ms(largeTimeline.zoomGap)} | — | — | ≤ 100 ms ${mark(largeTimeline.zoomGap <= 100)} |`);
    const { scroll } = largeTimeline;
    console.log(`| longest frame gap scrolling Monitoring at ${bigLabel} (${scroll.frames} frames, ${scroll.distance} px) | ${ms(scroll.gap)} | — | — | ≤ 100 ms ${mark(scroll.gap <= 100)} |`);
  }
  if (screenshots) {
    const ratio = screenshots.last.total / screenshots.first.total;
    console.log(`| screenshots: PSS after ${screenshots.pages} pages and ${screenshots.opened} full images ÷ after the first page | ${mib(screenshots.last.total)} | ${mib(screenshots.first.total)} | ${ratio.toFixed(2)} | ≤ 1.15 ${mark(ratio <= 1.15)} |`);
    const parts = (sample) => Object.entries(sample.byName).map(([name, kib]) => `${name} ${mib(kib)}`).join(', ');
    console.log(`\nscreenshots PSS by process: first page ${parts(screenshots.first)}; at the end ${parts(screenshots.last)}; private memory ${mib(screenshots.first.private)} → ${mib(screenshots.last.private)} (${(screenshots.last.private / screenshots.first.private).toFixed(2)})`);
  }
}

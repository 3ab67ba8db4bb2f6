// Benchmark of the monitoring timeline at the size of a deployment: a reference server of
// USERS generated users (--users, groups of about a hundred, about 60 blocks a working day),
// the real program signed in to it. From the dashboard, the Monitoring page is opened in the
// page and it prints:
// - time to content: from the click to the first frame after every card made has painted;
// - first paint: from the day's answer reaching the page to that frame, divided by a bare
//   canvas of each track canvas's size drawing the same blocks (those of the rows in view)
//   with one fillRect each, in the same page and run, to the frame after its drawing;
// - the page's DOM nodes, and the program's PSS (program and web processes) added by the page;
// - the longest gap between animation frames while a card's rows scroll, while its track
//   zooms by wheel, and while the page scrolls through the cards.
// It prints figures and ratios; it asserts nothing.
import { readFile } from 'node:fs/promises';
import { request } from 'node:https';
import { ReferenceServer, demoAccounts } from '../../tests/e2e/support/reference_server.mjs';
import { Program, processesWithHome } from '../../tests/e2e/support/program.mjs';
import { openConsole } from '../../tests/e2e/support/console.mjs';
import { click, css } from '../../tests/e2e/support/screens.mjs';
import { recordFrames } from '../scale/page.mjs';

const users = Number(process.env.USERS ?? 500);
const steps = Number(process.env.STEPS ?? 60);

/** The proportional set size in MB of the processes started with the program's home, in all and by process name. */
async function pss(program) {
  const byName = {};
  let total = 0;
  for (const pid of await processesWithHome(program.home)) {
    try {
      const mb = Number(/^Pss:\s+(\d+)/m.exec(await readFile(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]) / 1024;
      const name = (await readFile(`/proc/${pid}/comm`, 'utf8')).trim();
      byName[name] = (byName[name] ?? 0) + mb;
      total += mb;
    } catch {
      // Ended meanwhile.
    }
  }
  return { total, byName };
}

/** What each process added from `before` to `after`, in MB. */
const growth = (before, after) =>
  Object.entries(after.byName)
    .map(([name, mb]) => `${name} +${(mb - (before.byName[name] ?? 0)).toFixed(0)}`)
    .join(', ');

/** The day's answer as the server sends it, read here rather than through the program. */
function serverDay(server, ca, date) {
  const send = (path, { token, body } = {}) =>
    new Promise((resolve, reject) => {
      const data = body && Buffer.from(JSON.stringify(body));
      const req = request(
        {
          host: '127.0.0.1',
          port: server.port,
          path,
          method: data ? 'POST' : 'GET',
          ca,
          agent: false,
          headers: {
            ...(token && { Authorization: `Bearer ${token}` }),
            ...(data && { 'Content-Type': 'application/json', 'Content-Length': data.length }),
          },
        },
        (res) => {
          const chunks = [];
          res.on('data', (chunk) => chunks.push(chunk));
          res.on('end', () => (res.statusCode === 200 ? resolve(Buffer.concat(chunks)) : reject(new Error(`${path}: ${res.statusCode}`))));
          res.on('error', reject);
        },
      );
      req.on('error', reject);
      req.end(data);
    });
  return send('/api/auth/login', { body: { password: demoAccounts.admin.password, os_username: 'bench' } }).then((raw) =>
    send(`/api/monitoring/${date}`, { token: JSON.parse(raw).token }),
  );
}

/**
 * In the page: opens Monitoring and resolves, once every card made has painted its track and a
 * frame has followed, with the click's time, the answer's mark, that frame and the cards made.
 */
function openMonitoring() {
  return new Promise((resolve) => {
    const clicked = performance.now();
    document.querySelector('.sidebar__item[data-page="monitoring"]').click();
    const check = () => {
      const problem = document.querySelector('[data-testid="view-problem"]');
      if (problem) return resolve({ problem: problem.textContent });
      const answer = performance.getEntriesByName('kx-timeline-answer').find((mark) => mark.startTime > clicked);
      const tracks = [...document.querySelectorAll('[data-testid="timeline-track"]')];
      if (!answer || tracks.length === 0 || tracks.some((track) => track.dataset.drawn === undefined)) return requestAnimationFrame(check);
      const paint = performance.getEntriesByName('kx-timeline-paint').at(-1).startTime;
      const read = performance.getEntriesByName('kx-timeline-read').at(-1).startTime;
      // The first frame after the last paint, as for the bare canvas: the frame that shows it.
      const shown = () => {
        const frame = window.__bench.frames.find((time) => time > paint);
        if (frame === undefined) return requestAnimationFrame(shown);
        const cards = [...document.querySelectorAll('[data-testid="timeline-card"]')].map((card) => {
          const { width, height } = card.querySelector('.timeline-track__canvas').getBoundingClientRect();
          return { group: card.dataset.group, width, height };
        });
        resolve({ clicked, answer: answer.startTime, read, paint, frame, cards });
      };
      shown();
    };
    requestAnimationFrame(check);
  });
}

/**
 * In the page, the baseline: for each card, a bare canvas of its track canvas's size on which
 * the next animation frame draws the given blocks (row, start, end, type) with one fillStyle and
 * one fillRect each. Resolves with the time from the call to the frame after that drawing.
 */
function bareCanvas(cards) {
  return new Promise((resolve) => {
    const t0 = performance.now();
    const colors = { work: 'rgba(169, 235, 132, 0.18)', idle: '#131319' };
    const canvases = cards.map(({ width, height }) => {
      const canvas = document.createElement('canvas');
      canvas.width = Math.round(width * devicePixelRatio);
      canvas.height = Math.round(height * devicePixelRatio);
      canvas.style.cssText = `position:fixed;left:0;top:0;width:${width}px;height:${height}px;pointer-events:none`;
      document.body.append(canvas);
      return canvas;
    });
    requestAnimationFrame(() => {
      cards.forEach(({ width, blocks }, index) => {
        const ctx = canvases[index].getContext('2d');
        ctx.setTransform(devicePixelRatio, 0, 0, devicePixelRatio, 0, 0);
        const scale = width / 86400;
        for (const [row, start, end, type] of blocks) {
          ctx.fillStyle = colors[type] ?? 'rgba(123, 104, 238, 0.22)';
          ctx.fillRect(start * scale, row * 32 + 6, (end - start) * scale, 20);
        }
      });
      requestAnimationFrame(() => {
        const elapsed = performance.now() - t0;
        canvases.forEach((canvas) => canvas.remove());
        resolve(elapsed);
      });
    });
  });
}

/** In the page: runs `step(i)` in each of `count` frames and resolves with the longest gap between frames meanwhile. */
function framesWhile(kind, count) {
  const card = document.querySelector('[data-testid="timeline-card"]');
  const body = card.querySelector('.timeline-body');
  const track = card.querySelector('[data-testid="timeline-track"]');
  const page = document.querySelector('[data-testid="view-monitoring"]');
  const scroller = page.scrollHeight > page.clientHeight ? page : (page.querySelector('.kx-view__scroll') ?? page);
  const rect = track.getBoundingClientRect();
  const step = {
    rows: (i) => {
      body.scrollTop = i * 160;
    },
    zoom: (i) =>
      track.dispatchEvent(
        new WheelEvent('wheel', {
          bubbles: true,
          cancelable: true,
          ctrlKey: true,
          deltaY: i < count / 2 ? -120 : 120,
          clientX: rect.left + rect.width / 2,
          clientY: rect.top + 10,
        }),
      ),
    page: (i) => {
      scroller.scrollTop = i * 400;
    },
  }[kind];
  return new Promise((resolve) => {
    let i = 0;
    let last = null;
    let longest = 0;
    const frame = (time) => {
      if (last !== null) longest = Math.max(longest, time - last);
      last = time;
      if (i === count) return resolve(longest);
      step(i++);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

const server = await ReferenceServer.start({ args: ['--users', String(users)] });
const program = await Program.start();
try {
  await openConsole(program, server);
  await click(program, css('.sidebar__item[data-page="dashboard"]'));
  await program.execute(recordFrames);
  const date = await program.execute(() => new Date().toISOString().slice(0, 10));
  const fetchedFrom = performance.now();
  const answer = await serverDay(server, await server.certificatePem(), date);
  const fetchMs = performance.now() - fetchedFrom;
  const day = JSON.parse(answer);
  const before = await pss(program);

  const opened = await program.run(openMonitoring);
  if (opened.problem) {
    console.log(
      `timeline scale benchmark: ${users} users (${(answer.length / 1048576).toFixed(1)} MB of JSON today): the page could not load the day: ${opened.problem}`,
    );
    process.exitCode = 1;
  } else {
    const nodes = await program.execute(() => document.getElementsByTagName('*').length);
    const after = await pss(program);
    // The same blocks as the tracks drew: those of each made card's rows in view (the rows start at the top).
    const groups = new Map(day.groups.map((group) => [group.id, group]));
    const cards = opened.cards.map(({ group, width, height }) => ({
      width,
      height,
      blocks: groups
        .get(group)
        .users.slice(0, Math.ceil(height / 32))
        .flatMap((user, row) => user.activities.map((block) => [row, block.start, block.end, block.block_type])),
    }));
    const bare = await program.run(bareCanvas, cards);

    const rowsGap = await program.run(framesWhile, 'rows', steps);
    const zoomGap = await program.run(framesWhile, 'zoom', steps);
    const pageGap = await program.run(framesWhile, 'page', steps);
    const settled = await pss(program);

    const blocks = day.groups.reduce((sum, group) => sum + group.users.reduce((n, user) => n + user.activities.length, 0), 0);
    const firstPaint = opened.frame - opened.answer;
    const ms = (value) => `${value.toFixed(1)} ms`;
    console.log(
      `timeline scale benchmark: ${users} users in ${day.groups.length} groups, ${blocks} blocks today (${(answer.length / 1048576).toFixed(1)} MB of JSON, ${fetchMs.toFixed(0)} ms from the server to this script)`,
    );
    console.log(
      `  time to content:      ${ms(opened.frame - opened.clicked)} (${opened.cards.length} cards made; the answer reached the page after ${ms(opened.answer - opened.clicked)})`,
    );
    console.log(
      `  first paint:          ${ms(firstPaint)}  bare fillRect ${ms(bare)}  ratio ${(firstPaint / bare).toFixed(2)} (read into columns ${ms(opened.read - opened.answer)}, tracks painted ${ms(opened.paint - opened.answer)} after the answer)`,
    );
    console.log(`  DOM nodes:            ${nodes}`);
    console.log(
      `  program PSS:          ${before.total.toFixed(0)} MB before, +${(after.total - before.total).toFixed(0)} MB with the page (${growth(before, after)}), +${(settled.total - before.total).toFixed(0)} MB after scrolling and zooming`,
    );
    console.log(`  longest frame gap:    rows scrolling ${ms(rowsGap)}, wheel zoom ${ms(zoomGap)}, page scrolling ${ms(pageGap)}`);
  }
} finally {
  await program.stop();
  await server.stop();
}

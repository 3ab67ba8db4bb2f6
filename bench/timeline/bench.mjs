// Benchmark of the monitoring timeline in the real program: a reference server serving
// one card of USERS users × BLOCKS blocks (its scale switch, with the seeded groups
// deleted so that every generated user lands in one group); the time from the day's answer reaching the
// page to the first frame after the card's track is painted, and from the release of a
// drag to the first frame after the zoomed redraw. Each is divided by the same blocks
// drawn with one plain fillRect per block on a bare canvas of the track canvas's size, in
// the same page and run, each measured to the frame after the drawing. It prints ratios; it asserts nothing.
import { ReferenceServer } from '../../tests/e2e/support/reference_server.mjs';
import { Program } from '../../tests/e2e/support/program.mjs';
import { openConsole, serverGet } from '../../tests/e2e/support/console.mjs';
import { click, css } from '../../tests/e2e/support/screens.mjs';
import { bareCanvas, recordFrames } from '../scale/page.mjs';

const users = Number(process.env.USERS ?? 500);
const blocks = Number(process.env.BLOCKS ?? 60);
const rounds = Number(process.env.ROUNDS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The first frame after the track's latest paint that followed `since` (page time). */
async function waitForFrame(program, since) {
  return program.waitFor(
    (after) => {
      const mark = performance.getEntriesByName('kx-timeline-paint').at(-1);
      if (!mark || mark.startTime < after) return null;
      const frame = window.__bench.frames.find((time) => time > mark.startTime);
      return frame === undefined ? null : { paint: mark.startTime, frame };
    },
    { args: [since], timeout: 120000 },
  );
}

const server = await ReferenceServer.start({ args: ['--scale', `${users}x${blocks}`] });
const program = await Program.start();
try {
  await openConsole(program, server);
  for (const group of await serverGet(program, '/api/groups')) {
    const deleted = await program.invoke('api_post', { endpoint: '/api/groups/delete', body: { id: group.id } });
    if (!deleted.ok) throw new Error(deleted.error);
  }
  await program.execute(recordFrames);
  const firstPaint = [];
  const bareFull = [];
  const zoom = [];
  const zoomFrames = [];
  const bareZoom = [];
  for (let round = 0; round < rounds; round++) {
    await click(program, css('.sidebar__item[data-page="dashboard"]'));
    const left = await program.execute(() => performance.now());
    await click(program, css('.sidebar__item[data-page="monitoring"]'));
    // The page marks the arrival of the day's answer, before reading it.
    const answerAt = await program.waitFor(
      (after) => performance.getEntriesByName('kx-timeline-answer').find((mark) => mark.startTime > after)?.startTime,
      { args: [left], timeout: 120000 },
    );
    const painted = await waitForFrame(program, answerAt);
    firstPaint.push(painted.frame - answerAt);
    if (round === 0) {
      const day = await program.invoke('api_get', { endpoint: `/api/monitoring/${new Date().toISOString().slice(0, 10)}` });
      await program.execute(
        (rows) => (window.__bench.day = rows),
        day.value.groups.flatMap((group) => group.users.map((user) => user.activities)),
      );
    }
    bareFull.push(await program.run(bareCanvas, 0, 86400));

    // A drag over the middle half of the track, released in the page so the time is read there.
    const released = await program.execute(() => {
      const track = document.querySelector('[data-testid="timeline-track"]');
      const rect = track.getBoundingClientRect();
      const at = (type, fraction) =>
        track.dispatchEvent(
          new MouseEvent(type, { bubbles: true, button: 0, clientX: rect.left + rect.width * fraction, clientY: rect.top + 2 }),
        );
      at('mousedown', 0.25);
      at('mousemove', 0.75);
      const t0 = performance.now();
      at('mouseup', 0.75);
      return t0;
    });
    const zoomed = await waitForFrame(program, released);
    zoom.push(zoomed.frame - released);
    zoomFrames.push(
      await program.execute(
        (t0, frame) => window.__bench.frames.filter((time) => time > t0 && time <= frame).length,
        released,
        zoomed.frame,
      ),
    );
    bareZoom.push(await program.run(bareCanvas, 21600, 64800));
    await click(program, 'timeline-zoom-reset');
  }
  const drawn = await program.execute(() => Number(document.querySelector('[data-testid="timeline-track"]').dataset.drawn));
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`timeline benchmark: ${users} users x ${blocks} blocks, ${rounds} rounds, medians`);
  console.log(`  the track canvas drew ${drawn} blocks (rows in view); the bare canvas is sent every block`);
  console.log(
    `  first paint:  ${ms(median(firstPaint))}  bare fillRect ${ms(median(bareFull))}  ratio ${(median(firstPaint) / median(bareFull)).toFixed(2)}`,
  );
  console.log(
    `  drag zoom:    ${ms(median(zoom))}  bare fillRect ${ms(median(bareZoom))}  ratio ${(median(zoom) / median(bareZoom)).toFixed(2)}  frames ${median(zoomFrames)}`,
  );
} finally {
  await program.stop();
  await server.stop();
}

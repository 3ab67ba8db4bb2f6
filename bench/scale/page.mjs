// Functions that run in the console's page (sent through WebDriver as source text):
// they import nothing and read only the page.

/**
 * Clicks the sidebar item of `page` and resolves once every mark in `marks` (name → CSS
 * selector of an element whose presence means that mark's content is there) has been
 * reached and a frame has been drawn after it. `view` is the view's test id: its content
 * is loaded once it is shown with a `data-state` other than "loading" (and, where the view
 * counts them, at least one load started). Times are from the click to the first animation
 * frame after the mark was reached, so the content is on screen; `stall` is the longest gap
 * between animation frames meanwhile; `nodes` the document's elements at the end (`most`: the
 * view's most frequent kind of element); `problem`
 * the view's notice of a failed load.
 */
export function visitPage(page, view, marks, timeoutMs) {
  return new Promise((resolve) => {
    const loaded = () => {
      const element = document.querySelector(`[data-testid="${view}"]`);
      if (!element || element.dataset.state === 'loading' || Number(element.dataset.loads ?? 1) === 0) return null;
      return element.dataset.state ?? 'shown';
    };
    // The view's most frequent kind of element (first class name, else tag) and how many there are.
    const mostCommon = () => {
      const counts = new Map();
      for (const element of document.querySelector(`[data-testid="${view}"]`)?.querySelectorAll('*') ?? []) {
        const kind = element.classList[0] ? `.${element.classList[0]}` : element.tagName.toLowerCase();
        counts.set(kind, (counts.get(kind) ?? 0) + 1);
      }
      const [kind, count] = [...counts].reduce((best, entry) => (entry[1] > best[1] ? entry : best), ['', 0]);
      return { kind, count };
    };
    const pending = new Map(Object.entries(marks));
    const reached = {};
    const times = {};
    let state = null;
    const check = () => {
      state ??= loaded();
      if (!state) return;
      reached.content ??= performance.now();
      for (const [name, selector] of pending) {
        if (document.querySelector(selector)) {
          reached[name] = performance.now();
          pending.delete(name);
        }
      }
    };
    const observer = new MutationObserver(check);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-state', 'data-loads'] });
    const t0 = performance.now();
    let last = t0;
    let stall = 0;
    const frame = (now) => {
      stall = Math.max(stall, now - last);
      last = now;
      check();
      for (const [name, at] of Object.entries(reached)) if (times[name] === undefined && now > at) times[name] = now - t0;
      const done = times.content !== undefined && pending.size === 0 && Object.keys(times).length === Object.keys(reached).length;
      if (done || now - t0 > timeoutMs) {
        observer.disconnect();
        const problem = document.querySelector(`[data-testid="${view}"] [data-testid="view-problem"]`)?.textContent ?? null;
        resolve({ times, state: state ?? 'timed out', problem, stall, nodes: document.getElementsByTagName('*').length, most: mostCommon(), timedOut: !done });
      } else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    document.querySelector(`.sidebar__item[data-page="${page}"]`).click();
  });
}

/** Resolves after `count` animation frames. */
export function frames(count) {
  return new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve(true) : requestAnimationFrame(() => next(left - 1)));
    next(count);
  });
}

/** Records the time of every animation frame from now on in window.__bench.frames. */
export function recordFrames() {
  if (window.__bench) return;
  window.__bench = { frames: [] };
  const tick = () => {
    window.__bench.frames.push(performance.now());
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

/** Fetches the monitoring view's day by the data path, as the view does, and keeps its rows of blocks in the page. */
export async function keepDay() {
  const date = document.querySelector('[data-testid="view-monitoring"]').dataset.date;
  const day = await window.__korvane.data(`/api/monitoring/${date}`);
  window.__bench.day = day.groups.flatMap((group) => group.users.map((user) => user.activities));
  return window.__bench.day.reduce((sum, row) => sum + row.length, 0);
}

/**
 * The baseline: from the blocks in hand, the next animation frame draws every block of the
 * day that overlaps [start, end] with one fillStyle and one fillRect each on a bare canvas
 * of the track canvas's size. Resolves with the time from the call to the frame after that
 * drawing, when it is on screen.
 */
export function bareCanvas(start, end) {
  return new Promise((resolve) => {
    const t0 = performance.now();
    const track = document.querySelector('.timeline-track__canvas');
    const { width, height } = track.getBoundingClientRect();
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width * devicePixelRatio);
    canvas.height = Math.round(height * devicePixelRatio);
    canvas.style.cssText = `position:fixed;left:0;top:0;width:${width}px;height:${height}px;pointer-events:none`;
    document.body.append(canvas);
    const colors = { work: 'rgba(169, 235, 132, 0.18)', idle: '#131319' };
    requestAnimationFrame(() => {
      const ctx = canvas.getContext('2d');
      ctx.setTransform(devicePixelRatio, 0, 0, devicePixelRatio, 0, 0);
      const scale = width / (end - start);
      window.__bench.day.forEach((row, index) => {
        for (const block of row) {
          if (block.end <= start || block.start >= end) continue;
          ctx.fillStyle = colors[block.block_type] ?? 'rgba(123, 104, 238, 0.22)';
          ctx.fillRect((Math.max(block.start, start) - start) * scale, index * 32 + 6, (Math.min(block.end, end) - Math.max(block.start, start)) * scale, 20);
        }
      });
      requestAnimationFrame(() => {
        const elapsed = performance.now() - t0;
        canvas.remove();
        resolve(elapsed);
      });
    });
  });
}

/**
 * The first frame after the last track paint that followed `since`, once the view is loaded
 * and two more frames have passed (every card paints in the frame after its render).
 */
export function paintedFrame(since) {
  const view = document.querySelector('[data-testid="view-monitoring"]');
  if (view?.dataset.state !== 'loaded') return null;
  const mark = performance.getEntriesByName('kx-timeline-paint').filter((entry) => entry.startTime > since).at(-1);
  if (!mark) return null;
  const after = window.__bench.frames.filter((time) => time > mark.startTime);
  return after.length < 3 ? null : { paint: mark.startTime, frame: after[0] };
}

/** The longest gap between the recorded frames in (from, to]. */
export function longestGap(from, to) {
  const times = window.__bench.frames.filter((time) => time >= from && time <= to);
  let gap = 0;
  for (let i = 1; i < times.length; i++) gap = Math.max(gap, times[i] - times[i - 1]);
  return { gap, frames: times.length };
}

/** Drags over the middle half of the first track, releasing it in the page; the time of the press. */
export function dragZoom() {
  const track = document.querySelector('[data-testid="timeline-track"]');
  const rect = track.getBoundingClientRect();
  const at = (type, fraction) =>
    track.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, clientX: rect.left + rect.width * fraction, clientY: rect.top + 2 }));
  const t0 = performance.now();
  at('mousedown', 0.25);
  at('mousemove', 0.75);
  const released = performance.now();
  at('mouseup', 0.75);
  return { pressed: t0, released };
}

/**
 * Scrolls the monitoring page's scrolling box by `step` pixels each animation frame for
 * `count` frames (as a fast fling would), then back to the top; the longest gap between
 * frames meanwhile and how far it went.
 */
export function scrollMonitoring(step, count) {
  let box = document.querySelector('.monitoring-cards');
  while (box && !(box.scrollHeight > box.clientHeight && /auto|scroll/.test(getComputedStyle(box).overflowY))) box = box.parentElement;
  if (!box) return Promise.resolve({ gap: 0, frames: 0, distance: 0 });
  return new Promise((resolve) => {
    const t0 = performance.now();
    let last = t0;
    let gap = 0;
    let left = count;
    const frame = (now) => {
      gap = Math.max(gap, now - last);
      last = now;
      if (left-- === 0) {
        const distance = box.scrollTop;
        box.scrollTop = 0;
        resolve({ gap, frames: count, distance });
        return;
      }
      box.scrollTop += step;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

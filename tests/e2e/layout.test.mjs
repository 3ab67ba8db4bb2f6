// What an administrator sees, measured in the real program at the window sizes and
// in the languages where the layout broke: nothing cut, wrapped inside a word or
// squeezed, and the wide pages using the width they have.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts } from './support/reference_server.mjs';
import { openConsole, waitForLiveClient } from './support/console.mjs';
import { click, css, keys, openPage, press, waitForElement, waitForGone } from './support/screens.mjs';

/** Sets the window size, language and theme (the last two through a reload, which keeps the session). */
async function show(program, { width, height, lang = 'en', theme = 'dark' }) {
  await program.session.command('POST', '/window/rect', { width, height });
  await program.execute(
    (l, th) => {
      localStorage.setItem('korvane_lang', l);
      localStorage.setItem('korvane_theme', th);
      // Marks this document, so that the wait below sees the reloaded one.
      window.beforeReload = true;
      location.reload();
    },
    lang,
    theme,
  );
  await program.waitFor(
    (w) => !window.beforeReload && document.querySelector('[data-testid="screen-main"]') !== null && window.innerWidth === w,
    { args: [width] },
  );
}

/** Opens a page and waits until `ready` is laid out on it (a view still loading its code is not). */
async function openAt(program, page, ready) {
  await openPage(program, page);
  await program.waitFor((selector) => (document.querySelector(selector)?.getClientRects().length ?? 0) > 0, {
    args: [ready],
    what: `${ready} laid out`,
  });
}

/** How far (px) each search box's hint is wider than the room the box gives it; 0 when it fits. */
const searchHintOverflow = (program, page) =>
  program.execute((view) => {
    const input = document.querySelector(`[data-testid="view-${view}"] .kx-search__input`);
    const style = getComputedStyle(input);
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return Math.max(0, Math.ceil(context.measureText(input.placeholder).width - room));
  }, page);

describe('layout', () => {
  let program, server;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
    await openConsole(program, server, demoAccounts.admin);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  for (const lang of ['uk', 'es']) {
    test(`search hints fit their boxes at 1280 × 720 in ${lang}`, async () => {
      await show(program, { width: 1280, height: 720, lang });
      for (const page of ['activitylog', 'keylogger', 'files', 'screenshots', 'users']) {
        await openAt(program, page, `[data-testid="view-${page}"] .kx-search__input`);
        assert.equal(await searchHintOverflow(program, page), 0, page);
      }
    });
  }

  test('every sidebar label stays inside its item in Spanish at 1280 × 720', async () => {
    await show(program, { width: 1280, height: 720, lang: 'es' });
    const spilled = await program.execute(() =>
      [...document.querySelectorAll('.sidebar__item')]
        .filter((item) => {
          const range = document.createRange();
          range.selectNodeContents(item);
          const text = range.getBoundingClientRect();
          const box = item.getBoundingClientRect();
          return text.top < box.top || text.bottom > box.bottom;
        })
        .map((item) => item.textContent),
    );
    assert.deepEqual(spilled, []);
  });

  for (const lang of ['uk', 'es']) {
    test(`the signed-in account's name and role are shown whole in ${lang}`, async () => {
      await show(program, { width: 1280, height: 720, lang });
      const cut = await program.execute(() =>
        [...document.querySelectorAll('.sidebar__role, .sidebar__name')]
          .filter((text) => text.scrollWidth > text.clientWidth)
          .map((text) => text.textContent),
      );
      assert.deepEqual(cut, []);
    });
  }

  test('activity log type badges keep each name on one line, inside its column, in Ukrainian', async () => {
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await openAt(program, 'activitylog', '[data-testid="view-activitylog"][data-state="ready"] .activitylog-badge');
    const badges = await program.execute(() =>
      [...document.querySelectorAll('.activitylog-badge')].map((badge) => {
        const range = document.createRange();
        range.selectNodeContents(badge);
        const cell = badge.closest('td');
        const room = cell.getBoundingClientRect().right - parseFloat(getComputedStyle(cell).paddingRight);
        return { text: badge.textContent, lines: range.getClientRects().length, inside: badge.getBoundingClientRect().right <= room + 0.5 };
      }),
    );
    assert.ok(badges.length > 0);
    for (const badge of badges) assert.deepEqual(badge, { text: badge.text, lines: 1, inside: true });
  });

  test('file transfer headers stand over their columns and icon tiles are whole', async () => {
    await show(program, { width: 1440, height: 900 });
    await openAt(program, 'files', '[data-testid="view-files"] .files-tile');
    const columns = await program.execute(() => {
      const heads = [...document.querySelectorAll('.kx-table thead th')];
      const cells = [...document.querySelector('.kx-table tbody tr').children];
      // "start" is "left" in a left-to-right page.
      const align = (element) => getComputedStyle(element).textAlign.replace('start', 'left');
      return heads.map((head, i) => [head.textContent, align(head), align(cells[i])]);
    });
    for (const [name, head, cell] of columns) assert.equal(head, cell, name);
    const clipped = await program.execute(
      () =>
        [...document.querySelectorAll('.files-tile')]
          .map((tile) => tile.closest('td'))
          .filter((cell) => cell.scrollWidth > cell.clientWidth).length,
    );
    assert.equal(clipped, 0);
  });

  test('at 1920 × 1080 the server status spans the dashboard row and monitoring the whole view', async () => {
    await show(program, { width: 1920, height: 1080 });
    await openAt(program, 'dashboard', '[data-testid="panel-server"]');
    const [server, activity] = await program.execute(() =>
      ['panel-server', 'panel-activity'].map((id) => document.querySelector(`[data-testid="${id}"]`).getBoundingClientRect().width),
    );
    assert.equal(server, activity);
    await openAt(program, 'monitoring', '[data-testid="timeline-card"]');
    const [card, room] = await program.execute(() => {
      const view = document.querySelector('[data-testid="view-monitoring"]');
      const style = getComputedStyle(view);
      return [
        document.querySelector('[data-testid="timeline-card"]').getBoundingClientRect().width,
        view.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      ];
    });
    assert.equal(Math.round(card), Math.round(room));
  });

  test('the assistant uses the page width and its message box shows its hint on one line', async () => {
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await openAt(program, 'ai', '[data-testid="assistant-input"]');
    const box = await program.execute(() => {
      const input = document.querySelector('[data-testid="assistant-input"]');
      const view = document.querySelector('[data-testid="view-ai"]');
      return {
        share: input.getBoundingClientRect().width / view.clientWidth,
        scrolls: input.scrollHeight > input.clientHeight,
        overflowY: getComputedStyle(input).overflowY,
      };
    });
    assert.ok(box.share > 0.6, `the box takes ${box.share} of the page`);
    assert.equal(box.scrolls, false);
    assert.equal(box.overflowY, 'hidden');
  });

  test('user cards: nothing cut without its full text at hand, and editing moves nothing', async () => {
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await openAt(program, 'users', '[data-testid="user-card"]');
    const values = await program.execute(() =>
      [...document.querySelectorAll('.users-detail__value')].map((value) => ({
        cut: value.scrollWidth > value.clientWidth,
        wide: value.parentElement.classList.contains('users-detail--wide'),
        tooltip: value.title === value.textContent,
      })),
    );
    assert.deepEqual(
      values.filter((value) => value.cut && (value.wide || !value.tooltip)),
      [],
    );
    const place = () =>
      program.execute(() => {
        const cards = document.querySelectorAll('[data-testid="user-card"]');
        return [cards[0].getBoundingClientRect().height, cards[cards.length - 1].getBoundingClientRect().top];
      });
    const before = await place();
    await click(program, css('[data-testid="user-card"] [data-testid="user-edit"]'));
    await program.waitFor(() => document.querySelector('[data-testid="user-edit-name"]') !== null);
    assert.deepEqual(await place(), before);
    await click(program, 'user-cancel');
  });

  for (const lang of ['en', 'es', 'uk']) {
    test(`group cards hold every line whole in ${lang} at any width`, async () => {
      await show(program, { width: 1180, height: 720, lang });
      await openAt(program, 'groups', '[data-testid="group-card"]');
      // Across a change in the number of columns, where the cards stand at their narrowest.
      for (let width = 1180; width <= 1500; width += 20) {
        await program.session.command('POST', '/window/rect', { width, height: 720 });
        await program.waitFor((w) => window.innerWidth === w, { args: [width] });
        await program.run(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const cut = await program.execute(() =>
          [...document.querySelectorAll('[data-testid="group-card"]')].flatMap((card) => [
            ...(card.scrollHeight > card.clientHeight ? ['the card'] : []),
            ...[...card.querySelectorAll('*')]
              .filter((child) => child.scrollWidth > child.clientWidth && child.title !== child.textContent)
              .map((child) => `${child.className}: ${child.textContent}`),
          ]),
        );
        assert.deepEqual(cut, [], `at ${width} px`);
      }
    });
  }

  test('the alerts popup keeps each action on one line in Ukrainian', async () => {
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await waitForLiveClient(server);
    await click(program, 'header-bell');
    // An alert arriving while the popup is open is unread: "Mark all read" is offered.
    await server.control('POST', '/live/push', { type: 'new_alert' });
    await program.waitFor(() => document.querySelector('[data-testid="alerts-mark-read"]') !== null);
    const lines = await program.execute(() =>
      [...document.querySelectorAll('.alerts-popup__action')].map((action) => {
        const range = document.createRange();
        range.selectNodeContents(action);
        return [action.textContent, range.getClientRects().length];
      }),
    );
    assert.equal(lines.length, 2);
    for (const [name, count] of lines) assert.equal(count, 1, name);
    await click(program, 'header-bell');
  });

  test('analytics panels grow with their content instead of scrolling inside the page', async () => {
    await show(program, { width: 1440, height: 900 });
    await openAt(program, 'analytics', '[data-testid="analytics-panel-apps"]');
    const scrolling = await program.execute(() =>
      [...document.querySelectorAll('[data-testid^="analytics-panel-"]')]
        .filter((panel) => {
          const body = panel.querySelector('.kx-panel__body');
          return body.scrollHeight > body.clientHeight + 1;
        })
        .map((panel) => panel.dataset.testid),
    );
    assert.deepEqual(scrolling, []);
  });

  test('analytics headline figures clear their tile icons at 1280 × 720 in Ukrainian', async () => {
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await openAt(program, 'analytics', '[data-testid="analytics-panel-apps"]');
    const overlaps = await program.execute(() =>
      [...document.querySelectorAll('.analytics-tiles .kx-stat-tile')]
        .filter((tile) => {
          const value = tile.querySelector('.kx-stat-tile__value');
          const icon = tile.querySelector('.kx-stat-tile__icon');
          const range = document.createRange();
          range.selectNodeContents(value);
          return icon && range.getBoundingClientRect().right > icon.getBoundingClientRect().left;
        })
        .map((tile) => tile.dataset.testid),
    );
    assert.deepEqual(overlaps, []);
  });

  test('a filter bar drawn first on its page keeps its controls one height', async () => {
    // The reload leaves only the keystrokes page's own styles loaded.
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await openAt(program, 'keylogger', '[data-testid="keylog-user"]');
    const heights = await program.execute(() =>
      ['.kx-search', '[data-testid="keylog-user"]', '[data-testid="keylog-day"]', '[data-testid="export-csv"]'].map((selector) => [
        selector,
        Math.round(document.querySelector(`[data-testid="keylog-filters"] ${selector}`).getBoundingClientRect().height),
      ]),
    );
    for (const [selector, height] of heights) assert.equal(height, heights[0][1], selector);
  });

  for (const lang of ['uk', 'es']) {
    test(`settings at 1280 × 720 in ${lang}: account actions on one row, sections lined up under their headings`, async () => {
      await show(program, { width: 1280, height: 720, lang });
      await openAt(program, 'settings', '[data-testid="admins-table"] [data-testid="admin-delete-open"]');
      const rows = await program.execute(() =>
        [...document.querySelectorAll('[data-testid^="admin-actions-"]')].map((actions) => {
          const buttons = [...actions.querySelectorAll('button')];
          const lines = buttons.map((button) => {
            const range = document.createRange();
            range.selectNodeContents(button);
            return range.getClientRects().length;
          });
          return { tops: new Set(buttons.map((button) => Math.round(button.getBoundingClientRect().top))).size, lines: Math.max(...lines) };
        }),
      );
      assert.ok(rows.length > 0);
      for (const row of rows) assert.deepEqual(row, { tops: 1, lines: 1 });
      const offsets = await program.execute(() =>
        [...document.querySelectorAll('[data-testid="view-settings"] .kx-panel')]
          .map((panel) => {
            const head = panel.querySelector('.kx-panel__head')?.firstElementChild;
            const body = panel.querySelector('.kx-panel__body')?.firstElementChild;
            return head && body
              ? [
                  panel.querySelector('.kx-panel__title').textContent,
                  Math.round(body.getBoundingClientRect().left - head.getBoundingClientRect().left),
                ]
              : null;
          })
          .filter(Boolean),
      );
      assert.ok(offsets.length > 0);
      for (const [title, offset] of offsets) assert.equal(offset, 0, title);
      const buttons = await program.execute(() =>
        ['settings-test-connection', 'settings-check-certificate'].map((id) => {
          const box = document.querySelector(`[data-testid="${id}"]`).getBoundingClientRect();
          return [Math.round(box.top), Math.round(box.height)];
        }),
      );
      assert.deepEqual(buttons[1], buttons[0]);
      const quotaRow = await program.execute(() =>
        [
          document.querySelector('[data-testid="storage-quota"]').closest('.kx-number'),
          ...['storage-quota-unit', 'storage-save'].map((id) => document.querySelector(`[data-testid="${id}"]`)),
        ].map((control) => Math.round(control.getBoundingClientRect().height)),
      );
      assert.deepEqual(quotaRow, [quotaRow[0], quotaRow[0], quotaRow[0]]);
    });
  }

  test('the policy editor keeps each rule type on one line inside its row in Ukrainian', async () => {
    await show(program, { width: 1280, height: 720, lang: 'uk' });
    await openAt(program, 'policies', '[data-testid="policies-new"]');
    await click(program, 'policies-new');
    await program.waitFor(() => document.querySelector('[data-testid="policy-type-block_app"]') !== null);
    const types = await program.execute(() => {
      const row = document.querySelector('.policies-types').getBoundingClientRect();
      return [...document.querySelectorAll('.policies-type')].map((type) => {
        // The name is the button's last node, after its colour dot.
        const range = document.createRange();
        range.selectNodeContents(type.lastChild);
        const box = type.getBoundingClientRect();
        const inside = box.left >= row.left && box.right <= row.right && box.top >= row.top && box.bottom <= row.bottom;
        return { name: type.textContent, lines: range.getClientRects().length, inside };
      });
    });
    assert.equal(types.length, 5);
    for (const type of types) assert.deepEqual(type, { name: type.name, lines: 1, inside: true });
    await press(program, 'policy-editor-name', keys.escape);
    await waitForGone(program, 'policy-type-block_app');
  });

  test('a page that fits and a page that scrolls place their heading alike', async () => {
    for (const width of [1280, 1920]) {
      await show(program, { width, height: width === 1280 ? 720 : 1080 });
      const places = [];
      // Reports fits in the window; the activity log scrolls.
      for (const page of ['reports', 'activitylog']) {
        await openAt(program, page, `[data-testid="view-${page}"] .kx-view__head`);
        places.push(
          await program.execute((view) => {
            const head = document.querySelector(`[data-testid="view-${view}"] .kx-view__head`).getBoundingClientRect();
            const box = document.querySelector(`[data-testid="view-${view}"]`);
            return { left: Math.round(head.left), right: Math.round(head.right), scrolls: box.scrollHeight > box.clientHeight };
          }, page),
        );
      }
      assert.deepEqual(
        places.map((place) => place.scrolls),
        [false, true],
        `${width}`,
      );
      assert.deepEqual(places[1], { ...places[0], scrolls: true }, `${width}`);
    }
  });

  test('type badges stay readable on the light theme', async () => {
    await show(program, { width: 1440, height: 900, theme: 'light' });
    for (const [page, badge] of [
      ['reports', '.reports-badge'],
      ['files', '.files-badge'],
      ['activitylog', '.activitylog-badge'],
      ['policies', '.policies-badge'],
      ['dashboard', '.kx-panel__badge'],
    ]) {
      await openAt(program, page, badge);
      const contrasts = await program.execute((selector) => {
        const rgb = (color) => color.match(/[\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => {
          const [lr, lg, lb] = [r, g, b].map((c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4));
          return 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
        };
        // The badge's text against the first solid background behind the badge.
        const behind = (element) => {
          for (let node = element.parentElement; node; node = node.parentElement) {
            const parts = rgb(getComputedStyle(node).backgroundColor);
            if (parts.length === 3 || parts[3] === 1) return parts.slice(0, 3);
          }
          return [255, 255, 255];
        };
        const seen = new Map();
        for (const element of document.querySelectorAll(selector)) {
          const [a, b] = [luminance(rgb(getComputedStyle(element).color)), luminance(behind(element))];
          seen.set(element.textContent, Math.round(((Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)) * 10) / 10);
        }
        return [...seen];
      }, badge);
      assert.ok(contrasts.length > 0, page);
      for (const [name, contrast] of contrasts) assert.ok(contrast >= 4.5, `${page} "${name}": ${contrast}`);
    }
  });

  test('the group editor lists a few users whole, without a scroll bar', async () => {
    await show(program, { width: 1280, height: 720 });
    await openAt(program, 'groups', '[data-testid="groups-new"]');
    await click(program, 'groups-new');
    await waitForElement(program, css('[data-testid="group-available"] [data-testid="group-member-add"]'));
    const list = await program.execute(() => {
      const box = document.querySelector('[data-testid="group-available"]');
      return { rows: box.querySelectorAll('[data-testid="group-member-add"]').length, scrolls: box.scrollHeight > box.clientHeight };
    });
    assert.ok(list.rows > 0 && list.rows <= 5, `${list.rows} users available`);
    assert.equal(list.scrolls, false);
    await click(program, 'group-editor-cancel');
    await waitForGone(program, 'group-available');
  });

  test('search boxes start under the page heading', async () => {
    for (const width of [1280, 1920]) {
      await show(program, { width, height: width === 1280 ? 720 : 1080 });
      for (const page of ['policies', 'users', 'activitylog']) {
        await openAt(program, page, `[data-testid="view-${page}"] .kx-search`);
        const [head, search] = await program.execute(
          (view) =>
            ['.kx-view__head', '.kx-search'].map((part) =>
              Math.round(document.querySelector(`[data-testid="view-${view}"] ${part}`).getBoundingClientRect().left),
            ),
          page,
        );
        assert.equal(search, head, `${page} at ${width}`);
      }
    }
  });

  test('the screenshot viewer hides the page behind it', async () => {
    await show(program, { width: 1440, height: 900, theme: 'light' });
    await openPage(program, 'screenshots');
    // Today may have no screenshots yet (just after midnight, a weekend): every day's are listed.
    await click(program, 'screenshots-day');
    await click(program, css('[data-testid="screenshots-day-calendar"] .kx-link-button--muted'));
    await program.waitFor(() => (document.querySelector('[data-testid="screenshot-card"]')?.getClientRects().length ?? 0) > 0, {
      what: 'a screenshot card laid out',
    });
    await click(program, 'screenshot-card');
    await program.waitFor(() => document.querySelector('[data-testid="screenshot-viewer"]') !== null);
    const alpha = await program.execute(() => {
      const color = getComputedStyle(document.querySelector('[data-testid="screenshot-viewer"]')).backgroundColor;
      const parts = color.match(/[\d.]+/g).map(Number);
      return parts.length === 4 ? parts[3] : 1;
    });
    assert.ok(alpha >= 0.9, `backdrop opacity ${alpha}`);
    await click(program, 'viewer-close');
  });
});

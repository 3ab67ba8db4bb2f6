// The keystroke log, file transfers and activity log against the reference server,
// through a proxy that records what the program asks for: each lists the server's rows,
// filters them, opens its details, exports what it shows as CSV, and keeps or empties
// its list as its page says when the server fails.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { listOf, openProxiedConsole, serverGet } from './support/console.mjs';
import { query, saveThroughDialog, waitForRequest } from './support/lists.mjs';
import {
  choose,
  click,
  css,
  keys,
  openPage,
  screenshot,
  textOf,
  textsOf,
  type,
  waitForElement,
  waitForGone,
  waitForState,
  waitForTextToBe,
} from './support/screens.mjs';
import { waitFor } from './support/wait.mjs';

/** Types into a search box and sends it at once with Enter. */
const search = (program, testId, text) => type(program, testId, `${text}${keys.enter}`);

const rowCount = (program, table) =>
  program.execute((css) => document.querySelectorAll(`${css} .kx-table__row`).length, `[data-testid="${table}"]`);

/** The cells of a CSV text as written by the console (BOM, CRLF, RFC 4180 quoting). */
function parseCsv(content) {
  assert.equal(content.charCodeAt(0), 0xfeff, 'starts with the byte order mark');
  const rows = [[]];
  let cell = '';
  let quoted = false;
  for (let i = 1; i < content.length; i++) {
    const c = content[i];
    if (quoted) {
      if (c === '"' && content[i + 1] === '"') {
        cell += '"';
        i++;
      } else if (c === '"') quoted = false;
      else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') {
      rows.at(-1).push(cell);
      cell = '';
    } else if (c === '\r' && content[i + 1] === '\n') {
      rows.at(-1).push(cell);
      cell = '';
      rows.push([]);
      i++;
    } else cell += c;
  }
  rows.pop();
  return rows;
}

/** Exports the list on show to `file` through the save dialog and reads back its cells. */
async function exportCsv(program, file) {
  await saveThroughDialog(program, 'export-csv', 'Export to CSV', file);
  // The file appears whole or not at all: it is renamed into place once written.
  await waitFor(() => existsSync(file), { what: `${file} to be written` });
  return parseCsv(await readFile(file, 'utf8'));
}

describe('data lists', () => {
  let program, server, proxy, running;
  before(async () => {
    running = await openProxiedConsole();
    ({ program, server, proxy } = running);
  });
  after(() => running?.stop());

  describe('keystroke log', () => {
    before(() => openPage(program, 'keylogger'));

    test("lists the server's entries, searches them and shows one whole", async () => {
      let from = proxy.requests.length;
      await click(program, 'keylog-day');
      await click(program, css('[data-testid="keylog-day-calendar"] .kx-link-button--muted'));
      const all = await waitForRequest(proxy, (a) => a.startsWith('/api/keylogs?'), from);
      assert.deepEqual(query(all), { page: '1', per_page: '25' });
      const answer = await serverGet(program, all);
      await waitForTextToBe(program, 'keylog-count', `${answer.total} entries`);

      from = proxy.requests.length;
      await search(program, 'keylog-search', 'invoice');
      const searched = await waitForRequest(proxy, (a) => a.startsWith('/api/keylogs?'), from);
      assert.deepEqual(query(searched), { page: '1', per_page: '25', search: 'invoice' });
      const found = listOf(await serverGet(program, searched), 'keylogs');
      assert.ok(found.length > 0);
      await program.waitFor(
        (count, before) =>
          document.querySelectorAll('[data-testid="keylog-table"] .kx-table__row').length === count &&
          document.querySelector('[data-testid="keylog-count"]').textContent !== before,
        { args: [found.length, `${answer.total} entries`] },
      );

      await click(program, css('[data-testid="keylog-table"] .kx-table__row td'));
      await waitForElement(program, 'keylog-detail');
      assert.equal(await textOf(program, 'keylog-detail-block'), found[0].text);
      await screenshot(program, 'keylog-detail');
      await click(program, 'keylog-detail-close');
      await waitForGone(program, 'keylog-detail');
    });

    test('exports the entries on show as CSV', async () => {
      const cells = await exportCsv(program, path.join(program.home, 'keylog.csv'));
      const shown = await textsOf(program, css('[data-testid="keylog-table"] .keylog-entry__head strong'));
      assert.deepEqual(cells[0], ['User', 'Process', 'Window', 'Timestamp', 'Captured Text']);
      assert.deepEqual(
        cells.slice(1).map((row) => row[0]),
        shown,
      );
    });

    test('a failed request keeps the entries on show', async () => {
      const before = await rowCount(program, 'keylog-table');
      await server.control('POST', '/faults/error500', { on: true });
      try {
        await search(program, 'keylog-search', 'meeting');
        await waitForState(program, 'keylogger', 'failed');
        assert.equal(await rowCount(program, 'keylog-table'), before);
      } finally {
        await server.control('POST', '/faults/error500', { on: false });
      }
    });
  });

  describe('file transfers', () => {
    before(() => openPage(program, 'files'));

    test("lists the server's events, filters by action and shows one", async () => {
      const first = await serverGet(program, '/api/filetransfers?page=1&per_page=25');
      assert.equal(await textOf(program, 'files-count'), `${first.total} events`);
      assert.equal(await rowCount(program, 'files-table'), listOf(first, 'transfers').length);

      const from = proxy.requests.length;
      await choose(program, 'files-action', 'USB Connect');
      const asked = await waitForRequest(proxy, (a) => a.startsWith('/api/filetransfers?'), from);
      assert.deepEqual(query(asked), { page: '1', per_page: '25', action: 'usb_connect' });
      const usb = await serverGet(program, asked);
      await waitForTextToBe(program, 'files-count', `${usb.total} events`);
      assert.deepEqual(new Set(await textsOf(program, css('[data-testid="files-table"] .files-badge'))), new Set(['USB Connect']));

      await click(program, css('[data-testid="files-table"] .kx-table__row td:nth-child(2)'));
      await waitForElement(program, 'files-detail');
      assert.equal(await textOf(program, css('[data-testid="files-detail"] .kx-dialog__title')), 'USB Connect');
      await click(program, 'files-detail-close');
    });

    test('a search that matches nothing on the page keeps the server total', async () => {
      const count = await textOf(program, 'files-count');
      await search(program, 'files-search', 'no such thing anywhere');
      await waitForTextToBe(program, css('[data-testid="files-table"] .kx-table__empty'), 'No file transfer events found');
      assert.equal(await textOf(program, 'files-count'), count);
      await search(program, 'files-search', '');
    });
  });

  describe('activity log', () => {
    test('a failed load shows no entries', async () => {
      await server.control('POST', '/faults/error500', { on: true });
      try {
        await openPage(program, 'activitylog');
        await waitForState(program, 'activitylog', 'failed');
        assert.equal(await textOf(program, css('[data-testid="activitylog-table"] .kx-table__empty')), 'No activity log entries');
      } finally {
        await server.control('POST', '/faults/error500', { on: false });
      }
      await openPage(program, 'dashboard');
    });

    test("lists the server's latest entries, filters by type and exports them", async () => {
      await openPage(program, 'activitylog');
      const logs = listOf(await serverGet(program, '/api/logs?per_page=500'), 'logs');
      assert.equal(await rowCount(program, 'activitylog-table'), Math.min(25, logs.length));

      await choose(program, 'activitylog-type', 'Alert');
      const errors = logs.filter((log) => log.log_type === 'error');
      await program.waitFor((count) => Number(document.querySelector('[data-testid="view-activitylog"]').dataset.matching) === count, {
        args: [errors.length],
      });
      assert.ok(errors.length > 0);
      assert.deepEqual(new Set(await textsOf(program, css('[data-testid="activitylog-table"] .activitylog-badge'))), new Set(['error']));

      const cells = await exportCsv(program, path.join(program.home, 'activity.csv'));
      assert.deepEqual(cells[0], ['Time', 'Type', 'User', 'Message']);
      assert.deepEqual(
        cells.slice(1).map((row) => row[2]),
        errors.map((log) => log.user_name),
      );
    });
  });
});

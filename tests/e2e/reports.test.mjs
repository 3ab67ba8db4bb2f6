// Reports against the reference server: generate, list, download into the downloads
// folder, delete; a refused generation; a limited admin without "reports.generate".
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts, signInByCommands } from './support/reference_server.mjs';
import { openConsole, serverGet, serverPost } from './support/console.mjs';
import {
  clearNotices,
  click,
  countOf,
  css,
  errorNotice,
  exists,
  openPage,
  screenshot,
  textOf,
  waitForElement,
  waitForGone,
  waitForState,
  waitForTextToBe,
} from './support/screens.mjs';
import { pdfInfo } from './support/pdf_builder.mjs';

const reports = (program) => serverGet(program, '/api/reports');
const card = (id) => `[data-testid="report-card"][data-report-id="${id}"]`;

describe('reports page', () => {
  let program, server;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
    await openConsole(program, server, demoAccounts.admin);
    await openPage(program, 'reports');
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('generates a report, downloads it twice under new names, deletes it', async () => {
    const before = await reports(program);
    assert.equal(await countOf(program, 'report-card'), before.length);
    await click(program, 'reports-generate');
    await click(program, 'report-type-file_movement');
    await click(program, 'report-range-today');
    await click(program, 'report-dialog-generate');
    await waitForGone(program, 'report-dialog');
    const [made] = await reports(program);
    assert.equal(made.report_type, 'file_movement');
    assert.equal(made.period_start, made.period_end);
    await waitForElement(program, css(card(made.id)));
    assert.equal(await textOf(program, css(`${card(made.id)} [data-testid="report-type"]`)), 'File Movement');
    await screenshot(program, 'reports-dark');

    const downloads = path.join(program.home, 'Downloads here');
    await mkdir(downloads);
    await writeFile(path.join(program.dirs.XDG_CONFIG_HOME, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads here"\n');
    const expected = `${made.name.replace(/[^A-Za-z0-9 _-]/g, '') || 'report'}.pdf`;
    const saved = [];
    for (const name of [expected, expected.replace(/\.pdf$/, ' (1).pdf')]) {
      await clearNotices(program);
      await click(program, css(`${card(made.id)} [data-testid="report-download"]`));
      const file = path.join(downloads, name);
      await waitForTextToBe(program, 'notice-success', `Saved to ${file}`);
      saved.push(file);
    }
    for (const file of saved) {
      const bytes = await readFile(file);
      assert.equal(bytes.length, made.size_bytes);
      assert.equal(bytes.subarray(0, 5).toString(), '%PDF-');
      assert.ok(Number((await pdfInfo(file)).Pages) >= 1);
    }
    assert.deepEqual(await program.openedFiles(2), saved);

    await click(program, css(`${card(made.id)} [data-testid="report-delete"]`));
    assert.match(await textOf(program, 'confirm-dialog'), /This cannot be undone/);
    await click(program, 'confirm-dialog-confirm');
    await waitForGone(program, css(card(made.id)));
    assert.ok(!(await reports(program)).some((report) => report.id === made.id));
  });

  test("checks the range before asking, and shows a refusal in the server's words", async () => {
    await click(program, 'reports-generate');
    await click(program, 'report-scope-group');
    await clearNotices(program);
    await click(program, 'report-dialog-generate');
    assert.equal(await errorNotice(program), 'Please select a target');

    await click(program, 'report-scope-company');
    const count = (await reports(program)).length;
    await server.control('POST', '/faults/error500');
    try {
      await clearNotices(program);
      await click(program, 'report-dialog-generate');
      assert.match(await errorNotice(program), /^API error 500: .*Internal server error/);
    } finally {
      await server.control('POST', '/faults/reset');
    }
    assert.ok(await exists(program, 'report-dialog'));
    assert.equal((await reports(program)).length, count);
    await click(program, 'report-dialog-cancel');
  });
});

describe('reports page of a limited admin', () => {
  let program, server;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
    // The demo auditor may generate; the super admin takes that right away first.
    await signInByCommands(program, server, demoAccounts.admin);
    const auditor = (await serverGet(program, '/api/admins')).find((admin) => admin.username === demoAccounts.limited.username);
    const permissions = { ...auditor.permissions, actions: { ...auditor.permissions.actions, 'reports.generate': false } };
    await serverPost(program, '/api/admins/update', { admin_id: auditor.id, role: 'limited', permissions });
    await openConsole(program, server, demoAccounts.limited);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('without "reports.generate" there is no Generate Report and no delete, only downloads', async () => {
    await waitForState(program, 'reports', 'ready');
    const count = (await reports(program)).length;
    assert.ok(count > 0);
    const controls = await program.execute(() => ({
      generate: document.querySelectorAll('[data-testid="reports-generate"]').length,
      delete: document.querySelectorAll('[data-testid="report-delete"]').length,
      download: document.querySelectorAll('[data-testid="report-download"]').length,
    }));
    assert.deepEqual(controls, { generate: 0, delete: 0, download: count });
    await screenshot(program, 'reports-limited-dark');
  });
});

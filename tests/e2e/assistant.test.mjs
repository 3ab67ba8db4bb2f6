// The assistant page in the real program against the reference server and the
// offline model: the suggested questions answered from the server's data, the
// daily limit, Regenerate after a failure, remote images never loaded, and the
// conversation kept across page switches until sign-out.
import { after, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts } from './support/reference_server.mjs';
import { OfflineModel, useOfflineModel } from './support/offline_model.mjs';
import { listOf, openConsole, serverGet } from './support/console.mjs';
import { click, countOf, css, keys, openPage, press, textOf, waitForElement } from './support/screens.mjs';

const page = '[data-testid="view-ai"]';
const modelMessages = '[data-testid="assistant-model-message"]';

const idle = (program) => program.waitFor((css) => document.querySelector(css)?.dataset.busy === 'false', { args: [page], timeout: 60000 });
/** The cells of the last answer's table, row by row. */
const lastTable = (program) =>
  program.execute((css) => {
    const answers = document.querySelectorAll(css);
    const rows = answers[answers.length - 1]?.querySelectorAll('tbody tr') ?? [];
    return [...rows].map((row) => [...row.querySelectorAll('td')].map((cell) => cell.textContent));
  }, modelMessages);
const lastTools = (program) =>
  program.execute((css) => {
    const answers = document.querySelectorAll(css);
    return answers[answers.length - 1]?.querySelector('[data-testid="assistant-tools"]')?.textContent ?? '';
  }, modelMessages);

/** Waits until the chat holds `n` answers. */
const waitForAnswers = (program, n) =>
  program.waitFor((selector, wanted) => document.querySelectorAll(selector).length === wanted, {
    args: [modelMessages, n],
    what: `${n} answers`,
    timeout: 60000,
  });

async function clearChat(program) {
  if ((await countOf(program, 'assistant-user-message')) > 0) await click(program, 'assistant-clear');
  await program.waitFor(() => document.querySelectorAll('[data-testid="assistant-suggestion"]').length === 6);
}

/** Clicks the index-th suggestion card and waits for its answer. */
async function askSuggestion(program, index) {
  await clearChat(program);
  await click(program, css(`[data-testid="assistant-suggestion"]:nth-of-type(${index + 1})`));
  await waitForAnswers(program, 1);
  await idle(program);
  await rendered(program);
}

/** Waits until the Markdown module has rendered the last answer. */
const rendered = (program) =>
  program.waitFor(
    (css) => {
      const answers = document.querySelectorAll(css);
      return answers.length > 0 && answers[answers.length - 1].querySelector('.assistant-md:not(.assistant-md--plain)') !== null;
    },
    { args: [modelMessages] },
  );

const typeQuestion = (program, question) => press(program, 'assistant-input', `${question}${keys.enter}`);

describe('assistant', () => {
  let program, server, model;
  before(async () => {
    server = await ReferenceServer.start();
    model = await OfflineModel.start();
    program = await Program.start();
    await openConsole(program, server, demoAccounts.admin);
    await useOfflineModel(program, model);
    await openPage(program, 'ai');
  });
  after(async () => {
    await program?.stop();
    await model?.stop();
    await server?.stop();
  });
  beforeEach(() => program.execute(() => localStorage.removeItem('quellis_ai_usage')));

  test('answers "Who\'s online right now?" with the server\'s online users', async () => {
    const users = listOf(await serverGet(program, '/api/users?per_page=200'), 'users');
    const online = users.filter((user) => user.online === true && user.dismissed !== true);
    await askSuggestion(program, 0);
    assert.equal(await lastTools(program), '▸ Tools used: list_users');
    const rows = await lastTable(program);
    assert.deepEqual(rows.map((row) => row[0]).sort(), online.map((user) => user.display_name || user.system_name).sort());
  });

  test('answers the top apps, unread alerts and recent transfers from the server', async () => {
    const analytics = await serverGet(program, '/api/analytics?period=week&group=all');
    await askSuggestion(program, 1);
    assert.equal(await lastTools(program), '▸ Tools used: get_analytics_overview');
    assert.deepEqual(
      (await lastTable(program)).map((row) => row[0]),
      analytics.top_apps.slice(0, 5).map((app) => app.name),
    );

    const alerts = listOf(await serverGet(program, '/api/alerts?per_page=100'), 'alerts');
    await askSuggestion(program, 3);
    assert.equal(await lastTools(program), '▸ Tools used: get_alerts');
    assert.deepEqual(
      (await lastTable(program)).map((row) => row[2]),
      alerts.filter((a) => a.read !== true).map((a) => a.message),
    );

    const transfers = listOf(await serverGet(program, '/api/filetransfers?per_page=10'), 'transfers');
    await askSuggestion(program, 4);
    assert.equal(await lastTools(program), '▸ Tools used: get_file_transfers');
    assert.deepEqual(
      (await lastTable(program)).map((row) => row[1]),
      transfers.map((t) => t.user_name),
    );

    await askSuggestion(program, 2);
    assert.equal(await lastTools(program), '▸ Tools used: get_file_transfers');
    for (const row of await lastTable(program)) assert.match(row[2], /^usb_/);
  });

  test('the weekly summary asks for a PDF after reading the overview', async () => {
    await askSuggestion(program, 5);
    assert.equal(await lastTools(program), '▸ Tools used: get_analytics_overview, generate_pdf');
    assert.equal(await countOf(program, 'assistant-attachment'), 1);
    await click(program, 'assistant-attachment');
    const opened = await program.waitForOpened((list) => list.find((address) => address.endsWith('.pdf')), 'a PDF to be opened');
    assert.match(opened, /\.pdf$/);
    assert.equal((await readFile(opened)).subarray(0, 5).toString(), '%PDF-');
  });

  test('a failed request shows the error line; Regenerate resends the question once', async () => {
    await askSuggestion(program, 3);
    await model.queue({ status: 500, body: 'overloaded' });
    await typeQuestion(program, 'Unread alerts');
    await waitForElement(program, 'assistant-error');
    await idle(program);
    assert.equal(
      await textOf(program, 'assistant-error'),
      'Assistant is unavailable. Please try again. · AI service error (500): overloaded',
    );
    assert.equal(await countOf(program, 'assistant-user-message'), 2);
    await click(program, 'assistant-regenerate');
    await waitForAnswers(program, 2);
    await idle(program);
    await rendered(program);
    assert.equal(await countOf(program, 'assistant-user-message'), 2);
    assert.equal(await lastTools(program), '▸ Tools used: get_alerts');
  });

  test('the 30th request of the day is the last one', async () => {
    await clearChat(program);
    const today = await program.execute(() => {
      const now = new Date();
      const pad = (n) => String(n).padStart(2, '0');
      return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
    });
    await program.execute((date) => localStorage.setItem('quellis_ai_usage', JSON.stringify({ date, count: 29 })), today);
    await click(program, css('.sidebar__item[data-page="dashboard"]'));
    await openPage(program, 'ai');
    assert.equal(await textOf(program, 'assistant-usage'), '29 / 30 today');
    await typeQuestion(program, 'Unread alerts');
    await waitForAnswers(program, 1);
    await idle(program);
    assert.equal(await textOf(program, 'assistant-usage'), '30 / 30 today');
    const requests = await model.requestCount();
    await typeQuestion(program, 'Recent file transfers');
    await waitForElement(program, 'assistant-error');
    assert.equal(await textOf(program, 'assistant-error'), 'Daily limit reached (30 requests). Come back tomorrow.');
    assert.equal(await model.requestCount(), requests);
    assert.equal(await program.execute(() => document.querySelector('[data-testid="assistant-send"]').disabled), true);
  });

  test('an image in an answer is shown as a link and never fetched', async () => {
    await clearChat(program);
    await model.queue({
      body: {
        candidates: [
          { content: { parts: [{ text: 'Here: ![leak](http://198.51.100.7/x.png?d=secret) <img src="http://198.51.100.7/y.png">' }] } },
        ],
      },
    });
    await typeQuestion(program, 'anything');
    await waitForAnswers(program, 1);
    await rendered(program);
    assert.equal(await countOf(program, css(`${modelMessages} img`)), 0);
    assert.equal(await textOf(program, css(`${modelMessages} a.assistant-md-image`)), 'leak');
    const fetched = await program.execute(() =>
      performance
        .getEntriesByType('resource')
        .map((entry) => entry.name)
        .filter((name) => name.includes('198.51.100.7')),
    );
    assert.deepEqual(fetched, []);
  });

  test('the conversation stays while the admin visits other pages and goes at sign-out', async () => {
    await askSuggestion(program, 3);
    await openPage(program, 'users');
    await openPage(program, 'ai');
    assert.equal(await countOf(program, 'assistant-user-message'), 1);
    assert.equal(await countOf(program, 'assistant-model-message'), 1);
    assert.equal(await lastTools(program), '▸ Tools used: get_alerts');

    await click(program, css('.sidebar__signout'));
    await waitForElement(program, 'login-password');
    await press(program, 'login-password', `${demoAccounts.admin.password}${keys.enter}`);
    await waitForElement(program, 'screen-main');
    await openPage(program, 'ai');
    assert.equal(await countOf(program, 'assistant-suggestion'), 6);
    assert.equal(await countOf(program, 'assistant-user-message'), 0);
  });
});

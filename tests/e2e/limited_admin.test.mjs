// A limited admin's tour of every view its policy opens: each shows its data or
// the server's refusal in words, never a blank page or a raw "API error 403",
// first with pages open but no actions, then after another admin closed the
// pages while the console stayed signed in.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { demoAccounts, ReferenceServer, signInByCommands } from './support/reference_server.mjs';
import { openConsole, serverGet, serverPost } from './support/console.mjs';
import { openPage } from './support/screens.mjs';

const allPages = [
  'dashboard',
  'analytics',
  'monitoring',
  'screenshots',
  'keylogger',
  'files',
  'users',
  'groups',
  'policies',
  'reports',
  'activitylog',
  'settings',
  'ai',
];
const everyPage = (open) => Object.fromEntries(allPages.map((id) => [id, open]));

/** Opens a page from the sidebar and returns its view's text once nothing in it is loading. */
async function visit(program, id) {
  await openPage(program, id);
  return program.waitFor(
    (page) => {
      const view = document.querySelector(`[data-testid="view-${page}"]`);
      if (!view || view.querySelector('[data-state="loading"]')) return null;
      return view.innerText;
    },
    { args: [id], what: `every part of the ${id} page to load` },
  );
}

describe('a limited admin', () => {
  let program, server;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
    await signInByCommands(program, server, demoAccounts.admin);
    const auditor = (await serverGet(program, '/api/admins')).find((admin) => admin.username === demoAccounts.limited.username);
    const permissions = {
      ...auditor.permissions,
      pages: everyPage(true),
      actions: Object.fromEntries(Object.keys(auditor.permissions.actions).map((a) => [a, false])),
    };
    await serverPost(program, '/api/admins/update', { admin_id: auditor.id, role: 'limited', permissions });
    await openConsole(program, server, demoAccounts.limited);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  const sidebar = () => program.execute(() => [...document.querySelectorAll('.sidebar__item[data-page]')].map((item) => item.dataset.page));

  test('sees every page; lists that need an action it lacks show the refusal', async () => {
    assert.deepEqual(await sidebar(), allPages);
    for (const id of allPages) {
      const text = await visit(program, id);
      assert.doesNotMatch(text, /API error|undefined|\[object Object\]/, id);
      assert.ok(text.trim().split('\n').length > 1, `${id} shows more than its title`);
      if (['screenshots', 'keylogger', 'files'].includes(id)) assert.match(text, /You do not have permission for this action/, id);
    }
  });

  test('pages closed by another admin while signed in show "You do not have access to this page"', async () => {
    await server.control('POST', `/admins/${demoAccounts.limited.username}/policy`, {
      pages: everyPage(false),
      groups: { mode: 'all', list: [] },
    });
    // Users and groups are the frame's own lists and the assistant asks only when asked.
    const refused = allPages.filter((id) => !['users', 'groups', 'ai'].includes(id));
    for (const id of allPages) {
      const text = await visit(program, id);
      assert.doesNotMatch(text, /API error|undefined|\[object Object\]/, id);
      if (!refused.includes(id)) continue;
      assert.match(text, /You do not have access to this page/, id);
      // A refusal is not an empty list.
      assert.doesNotMatch(text, /created yet|generated yet/, id);
    }
  });
});

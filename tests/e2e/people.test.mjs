// Users, groups and policies against the reference server: every change made in
// the console is read back through the API, and a refused change leaves the page
// showing what the server holds.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts } from './support/reference_server.mjs';
import { listOf, openConsole, serverGet, serverPost } from './support/console.mjs';
import {
  choose,
  clearNotices,
  click,
  clickText,
  css,
  errorNotice,
  openPage,
  screenshot,
  textOf,
  textsOf,
  toggle,
  type,
  waitForElement,
  waitForGone,
  waitForTextToBe,
} from './support/screens.mjs';
import { waitFor } from './support/wait.mjs';

const users = async (program) => listOf(await serverGet(program, '/api/users?per_page=500&include_dismissed=true'), 'users');
const groups = (program) => serverGet(program, '/api/groups');
const policies = (program) => serverGet(program, '/api/policies');
const card = (kind, id) => `[data-testid="${kind}-card"][data-${kind}-id="${id}"]`;

/**
 * Waits until the server's record passes `check`. A failure says what the server
 * held last and which notices the page showed, since the change may have been
 * refused or never sent.
 */
async function serverHolds(program, read, check) {
  let value;
  return waitFor(
    async () => {
      value = await read(program);
      return check(value) && value;
    },
    {
      what: 'the server to hold the change',
      seen: async () =>
        `${JSON.stringify(value)}; notices: ${JSON.stringify(await textsOf(program, css('[data-testid="notices"] .kx-notice')))}`,
    },
  );
}

describe('people pages', () => {
  let program, server;
  before(async () => {
    server = await ReferenceServer.start();
    program = await Program.start();
    await openConsole(program, server, demoAccounts.admin);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('users: rename and move a user, dismiss and restore it', async () => {
    await openPage(program, 'users');
    const [sales, support] = await groups(program);
    const user = (await users(program)).find((u) => !u.dismissed && u.group_id === sales.id);
    await click(program, css(`${card('user', user.id)} [data-testid="user-edit"]`));
    await type(program, css(`${card('user', user.id)} [data-testid="user-edit-name"]`), 'Renamed In Console');
    await choose(program, 'user-edit-group', support.name);
    await click(program, css(`${card('user', user.id)} [data-testid="user-save"]`));
    await serverHolds(program, users, (list) =>
      list.some((u) => u.id === user.id && u.display_name === 'Renamed In Console' && u.group_id === support.id),
    );
    assert.equal(await textOf(program, css(`${card('user', user.id)} [data-testid="user-name"]`)), 'Renamed In Console');
    await screenshot(program, 'users-dark');

    await click(program, css(`${card('user', user.id)} [data-testid="user-dismiss"]`));
    assert.match(await textOf(program, 'confirm-dialog'), /Renamed In Console/);
    await click(program, 'confirm-dialog-confirm');
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.dismissed === true));
    await waitForGone(program, css(card('user', user.id)));

    await toggle(program, 'users-show-dismissed');
    await click(program, css(`${card('user', user.id)} [data-testid="user-restore"]`));
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.dismissed === false));
  });

  test('users: the compact table renames and dismisses like the cards, and the page opens again in it', async () => {
    await openPage(program, 'users');
    await click(program, 'users-view-table');
    const user = (await users(program)).find((u) => !u.dismissed);
    const row = `[data-testid="user-row"][data-user-id="${user.id}"]`;
    await click(program, css(`${row} [data-testid="user-edit"]`));
    await type(program, css(`${row} [data-testid="user-edit-name"]`), 'Renamed In Table');
    await click(program, css(`${row} [data-testid="user-save"]`));
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.display_name === 'Renamed In Table'));
    assert.equal(await textOf(program, css(`${row} [data-testid="user-name"]`)), 'Renamed In Table');

    await openPage(program, 'groups');
    await openPage(program, 'users');
    await click(program, css(`${row} [data-testid="user-dismiss"]`));
    assert.match(await textOf(program, 'confirm-dialog'), /Renamed In Table/);
    await click(program, 'confirm-dialog-confirm');
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.dismissed === true));
    await waitForGone(program, css(row));
    await toggle(program, 'users-show-dismissed');
    await click(program, css(`${row} [data-testid="user-restore"]`));
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.dismissed === false));
    await toggle(program, 'users-show-dismissed');
    await click(program, 'users-view-cards');
    await waitForElement(program, css(card('user', user.id)));
  });

  test("users: a refused move shows the server's words and the server's state", async () => {
    const target = await serverPost(program, '/api/groups/create', {
      name: 'Short-lived',
      work_start: 0,
      work_end: 3600,
      work_days: [true, true, true, true, true, false, false],
      user_ids: [],
    });
    await openPage(program, 'groups');
    await openPage(program, 'users');
    const user = (await users(program)).find((u) => !u.dismissed && u.group_id);
    const groupName = await textOf(program, css(`${card('user', user.id)} .users-detail:nth-child(3) .users-detail__value`));
    await click(program, css(`${card('user', user.id)} [data-testid="user-edit"]`));
    await choose(program, 'user-edit-group', 'Short-lived');
    await serverPost(program, '/api/groups/delete', { id: target.id });
    await clearNotices(program);
    await click(program, css(`${card('user', user.id)} [data-testid="user-save"]`));
    assert.match(await errorNotice(program), /Group not found/);
    await waitForTextToBe(program, css(`${card('user', user.id)} .users-detail:nth-child(3) .users-detail__value`), groupName);
    assert.equal((await users(program)).find((u) => u.id === user.id).group_id, user.group_id);
  });

  test('groups: create with a member, edit the schedule, delete', async () => {
    await openPage(program, 'groups');
    const unassigned = (await users(program)).find((u) => !u.dismissed && !u.group_id);
    await click(program, 'groups-new');
    await type(program, 'group-editor-name', 'Night Shift');
    await choose(program, 'group-start-hours', '22');
    await choose(program, 'group-start-minutes', '15');
    await click(program, css(`[data-testid="group-member-add"][data-user-id="${unassigned.id}"]`));
    await click(program, 'group-editor-save');
    const created = (await serverHolds(program, groups, (list) => list.some((g) => g.name === 'Night Shift'))).find(
      (g) => g.name === 'Night Shift',
    );
    assert.equal(created.work_start, 22 * 3600 + 15 * 60);
    assert.equal(created.work_end, 18 * 3600);
    assert.deepEqual(created.work_days, [true, true, true, true, true, false, false]);
    assert.deepEqual(
      created.users.map((u) => u.id),
      [unassigned.id],
    );

    await waitForElement(program, css(card('group', created.id)));
    await click(program, css(`${card('group', created.id)} [data-testid="group-edit"]`));
    await type(program, 'group-editor-name', 'Late Shift');
    await click(program, 'group-day-5');
    await click(program, 'group-editor-save');
    await serverHolds(program, groups, (list) =>
      list.some((g) => g.id === created.id && g.name === 'Late Shift' && g.work_days[5] === true),
    );
    await waitForTextToBe(program, css(`${card('group', created.id)} [data-testid="group-name"]`), 'Late Shift');
    await screenshot(program, 'groups-dark');

    await click(program, css(`${card('group', created.id)} [data-testid="group-delete"]`));
    await click(program, 'confirm-dialog-confirm');
    await serverHolds(program, groups, (list) => !list.some((g) => g.id === created.id));
  });

  test('policies: create a time limit for a group, edit, switch off, delete', async () => {
    await openPage(program, 'policies');
    const [firstGroup] = await groups(program);
    await click(program, 'policies-new');
    await type(program, 'policy-editor-name', 'Games cap');
    await type(program, 'policy-editor-target', 'steam.exe, epic');
    await click(program, 'policy-type-time_limit');
    await type(program, 'policy-editor-limit', '45');
    await clickText(program, 'policy-group', firstGroup.name);
    await click(program, 'policy-editor-save');
    const created = (await serverHolds(program, policies, (list) => list.some((p) => p.name === 'Games cap'))).find(
      (p) => p.name === 'Games cap',
    );
    assert.equal(created.rule_type, 'time_limit');
    assert.equal(created.limit_minutes, 45);
    assert.deepEqual(created.group_ids, [firstGroup.id]);

    await waitForElement(program, css(card('policy', created.id)));
    await click(program, css(`${card('policy', created.id)} [data-testid="policy-edit"]`));
    assert.equal(await program.execute(() => document.querySelector('[data-testid="policy-type-block_app"]').disabled), true);
    await type(program, 'policy-editor-target', 'steam.exe');
    await click(program, 'policy-editor-save');
    await serverHolds(program, policies, (list) =>
      list.some((p) => p.id === created.id && p.target === 'steam.exe' && p.limit_minutes === 45),
    );

    const policySwitch = `${card('policy', created.id)} [data-testid="policy-enabled"]`;
    await toggle(program, css(policySwitch));
    await program.waitFor((css) => document.querySelector(css).checked === false, { args: [policySwitch] });
    await serverHolds(program, policies, (list) => list.some((p) => p.id === created.id && p.enabled === false));
    await screenshot(program, 'policies-dark');

    await click(program, css(`${card('policy', created.id)} [data-testid="policy-delete"]`));
    await click(program, 'confirm-dialog-confirm');
    await serverHolds(program, policies, (list) => !list.some((p) => p.id === created.id));
  });

  test('policies: switching a policy the server no longer has shows its words and drops the card', async () => {
    const made = await serverPost(program, '/api/policies/create', {
      name: 'Gone soon',
      rule_type: 'block_site',
      target: 'example.com',
      limit_minutes: null,
      group_ids: [],
    });
    await openPage(program, 'users');
    await openPage(program, 'policies');
    await waitForElement(program, css(card('policy', made.id)));
    await serverPost(program, '/api/policies/delete', { id: made.id });
    await clearNotices(program);
    await toggle(program, css(`${card('policy', made.id)} [data-testid="policy-enabled"]`));
    assert.match(await errorNotice(program), /Policy not found/);
    await waitForGone(program, css(card('policy', made.id)));
  });
});

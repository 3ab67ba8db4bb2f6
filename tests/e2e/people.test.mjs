// Users, groups and policies against the reference server: every change made in
// the console is read back through the API, and a refused change leaves the page
// showing what the server holds.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer, demoAccounts } from './support/reference_server.mjs';
import { click, listOf, openConsole, screenshot, serverGet, text } from './support/console.mjs';
import { chooseOption, clearNotices, errorNotice, openPage, serverPost, typeInto } from './support/views.mjs';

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
  for (let i = 0; i < 100; i++) {
    value = await read(program);
    if (check(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const notices = await program.execute(() => [...document.querySelectorAll('[data-testid="notices"] .kx-notice')].map((node) => node.textContent));
  throw new Error(`the server never held the change; it held ${JSON.stringify(value)}; notices: ${JSON.stringify(notices)}`);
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
    await click(program, `${card('user', user.id)} [data-testid="user-edit"]`);
    await typeInto(program, `${card('user', user.id)} [data-testid="user-edit-name"]`, 'Renamed In Console');
    await chooseOption(program, 'user-edit-group', support.name);
    await click(program, `${card('user', user.id)} [data-testid="user-save"]`);
    await serverHolds(program, users, (list) =>
      list.some((u) => u.id === user.id && u.display_name === 'Renamed In Console' && u.group_id === support.id));
    assert.equal(await text(program, `${card('user', user.id)} [data-testid="user-name"]`), 'Renamed In Console');
    await screenshot(program, 'users-dark');

    await click(program, `${card('user', user.id)} [data-testid="user-dismiss"]`);
    assert.match(await text(program, '[data-testid="confirm-dialog"]'), /Renamed In Console/);
    await click(program, '[data-testid="confirm-dialog-confirm"]');
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.dismissed === true));
    await program.waitFor((css) => document.querySelector(css) === null, { args: [card('user', user.id)] });

    await program.execute(() => document.querySelector('[data-testid="users-show-dismissed"]').click());
    await click(program, `${card('user', user.id)} [data-testid="user-restore"]`);
    await serverHolds(program, users, (list) => list.some((u) => u.id === user.id && u.dismissed === false));
  });

  test('users: a refused move shows the server\'s words and the server\'s state', async () => {
    const target = await serverPost(program, '/api/groups/create', {
      name: 'Short-lived', work_start: 0, work_end: 3600, work_days: [true, true, true, true, true, false, false], user_ids: [],
    });
    await openPage(program, 'groups');
    await openPage(program, 'users');
    const user = (await users(program)).find((u) => !u.dismissed && u.group_id);
    const groupName = await text(program, `${card('user', user.id)} .users-detail:nth-child(3) .users-detail__value`);
    await click(program, `${card('user', user.id)} [data-testid="user-edit"]`);
    await chooseOption(program, 'user-edit-group', 'Short-lived');
    await serverPost(program, '/api/groups/delete', { id: target.id });
    await clearNotices(program);
    await click(program, `${card('user', user.id)} [data-testid="user-save"]`);
    assert.match(await errorNotice(program), /Group not found/);
    await program.waitFor((css, name) => document.querySelector(css)?.textContent === name, {
      args: [`${card('user', user.id)} .users-detail:nth-child(3) .users-detail__value`, groupName],
    });
    assert.equal((await users(program)).find((u) => u.id === user.id).group_id, user.group_id);
  });

  test('groups: create with a member, edit the schedule, delete', async () => {
    await openPage(program, 'groups');
    const unassigned = (await users(program)).find((u) => !u.dismissed && !u.group_id);
    await click(program, '[data-testid="groups-new"]');
    await typeInto(program, '[data-testid="group-editor-name"]', 'Night Shift');
    await chooseOption(program, 'group-start-hours', '22');
    await chooseOption(program, 'group-start-minutes', '15');
    await click(program, `[data-testid="group-member-add"][data-user-id="${unassigned.id}"]`);
    await click(program, '[data-testid="group-editor-save"]');
    const created = (await serverHolds(program, groups, (list) => list.some((g) => g.name === 'Night Shift'))).find((g) => g.name === 'Night Shift');
    assert.equal(created.work_start, 22 * 3600 + 15 * 60);
    assert.equal(created.work_end, 18 * 3600);
    assert.deepEqual(created.work_days, [true, true, true, true, true, false, false]);
    assert.deepEqual(created.users.map((u) => u.id), [unassigned.id]);

    await program.waitFor((css) => document.querySelector(css) !== null, { args: [card('group', created.id)] });
    await click(program, `${card('group', created.id)} [data-testid="group-edit"]`);
    await typeInto(program, '[data-testid="group-editor-name"]', 'Late Shift');
    await click(program, '[data-testid="group-day-5"]');
    await click(program, '[data-testid="group-editor-save"]');
    await serverHolds(program, groups, (list) =>
      list.some((g) => g.id === created.id && g.name === 'Late Shift' && g.work_days[5] === true));
    await program.waitFor((css) => document.querySelector(css)?.textContent === 'Late Shift', { args: [`${card('group', created.id)} [data-testid="group-name"]`] });
    await screenshot(program, 'groups-dark');

    await click(program, `${card('group', created.id)} [data-testid="group-delete"]`);
    await click(program, '[data-testid="confirm-dialog-confirm"]');
    await serverHolds(program, groups, (list) => !list.some((g) => g.id === created.id));
  });

  test('policies: create a time limit for a group, edit, switch off, delete', async () => {
    await openPage(program, 'policies');
    const [firstGroup] = await groups(program);
    await click(program, '[data-testid="policies-new"]');
    await typeInto(program, '[data-testid="policy-editor-name"]', 'Games cap');
    await typeInto(program, '[data-testid="policy-editor-target"]', 'steam.exe, epic');
    await click(program, '[data-testid="policy-type-time_limit"]');
    await typeInto(program, '[data-testid="policy-editor-limit"]', '45');
    await program.execute((name) => [...document.querySelectorAll('[data-testid="policy-group"]')].find((b) => b.textContent === name).click(), firstGroup.name);
    await click(program, '[data-testid="policy-editor-save"]');
    const created = (await serverHolds(program, policies, (list) => list.some((p) => p.name === 'Games cap'))).find((p) => p.name === 'Games cap');
    assert.equal(created.rule_type, 'time_limit');
    assert.equal(created.limit_minutes, 45);
    assert.deepEqual(created.group_ids, [firstGroup.id]);

    await program.waitFor((css) => document.querySelector(css) !== null, { args: [card('policy', created.id)] });
    await click(program, `${card('policy', created.id)} [data-testid="policy-edit"]`);
    assert.equal(await program.execute(() => document.querySelector('[data-testid="policy-type-block_app"]').disabled), true);
    await typeInto(program, '[data-testid="policy-editor-target"]', 'steam.exe');
    await click(program, '[data-testid="policy-editor-save"]');
    await serverHolds(program, policies, (list) => list.some((p) => p.id === created.id && p.target === 'steam.exe' && p.limit_minutes === 45));

    const policySwitch = `${card('policy', created.id)} [data-testid="policy-enabled"]`;
    await program.execute((css) => document.querySelector(css).click(), policySwitch);
    await program.waitFor((css) => document.querySelector(css).checked === false, { args: [policySwitch] });
    await serverHolds(program, policies, (list) => list.some((p) => p.id === created.id && p.enabled === false));
    await screenshot(program, 'policies-dark');

    await click(program, `${card('policy', created.id)} [data-testid="policy-delete"]`);
    await click(program, '[data-testid="confirm-dialog-confirm"]');
    await serverHolds(program, policies, (list) => !list.some((p) => p.id === created.id));
  });

  test('policies: switching a policy the server no longer has shows its words and drops the card', async () => {
    const made = await serverPost(program, '/api/policies/create', { name: 'Gone soon', rule_type: 'block_site', target: 'example.com', limit_minutes: null, group_ids: [] });
    await openPage(program, 'users');
    await openPage(program, 'policies');
    await program.waitFor((css) => document.querySelector(css) !== null, { args: [card('policy', made.id)] });
    await serverPost(program, '/api/policies/delete', { id: made.id });
    await clearNotices(program);
    await program.execute((css) => document.querySelector(css).click(), `${card('policy', made.id)} [data-testid="policy-enabled"]`);
    assert.match(await errorNotice(program), /Policy not found/);
    await program.waitFor((css) => document.querySelector(css) === null, { args: [card('policy', made.id)] });
  });
});

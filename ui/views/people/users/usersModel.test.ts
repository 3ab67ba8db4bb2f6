import { beforeEach, describe, expect, it } from 'vitest';
import { readUser, type UserRecord } from '../../../runtime/server/users';
import { failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { initialFilter, loadUsersPage, nextSort, registeredDate, userCounts, visibleUsers, withEdit, type UsersFilter } from './usersModel';

const user = (id: string, fields: Record<string, unknown> = {}): UserRecord => readUser({ id, system_name: id, ...fields });

const users = [
  user('amy', { display_name: 'Zoe', online: true, group_id: 'g2', hostname: 'WS-01', last_active: '2026-03-05T10:00:00' }),
  user('bob', { group_id: 'g1', server_ip: '10.0.0.7', last_active: '2026-03-06T09:00:00' }),
  user('cid', { online: false, dismissed: true, hostname: 'LAPTOP', display_name: 'Carl' }),
  user('dan', { online: true, last_active: '' }),
];
const groups = [
  { id: 'g1', name: 'Alpha' },
  { id: 'g2', name: 'Beta' },
];

const ids = (filter: Partial<UsersFilter>) => visibleUsers(users, groups, { ...initialFilter, ...filter }).map((u) => u.id);

describe('visibleUsers', () => {
  it.each<[string, Partial<UsersFilter>, string[]]>([
    ['dismissed hidden by default, sorted by shown name', {}, ['bob', 'dan', 'amy']],
    ['show dismissed', { showDismissed: true }, ['bob', 'cid', 'dan', 'amy']],
    ['"Dismissed" with the switch off shows none', { status: 'dismissed' }, []],
    ['"Dismissed" with the switch on', { status: 'dismissed', showDismissed: true }, ['cid']],
    ['online', { status: 'online' }, ['dan', 'amy']],
    ['offline excludes dismissed', { status: 'offline', showDismissed: true }, ['bob']],
    ['search in display name, case-insensitive', { search: 'zO' }, ['amy']],
    ['search in system name', { search: 'BO' }, ['bob']],
    ['search in IP as sent', { search: '0.0.7' }, ['bob']],
    ['search in hostname', { search: 'laptop', showDismissed: true }, ['cid']],
    ['search is not trimmed', { search: ' bob' }, []],
    ['a blank search keeps all', { search: '   ' }, ['bob', 'dan', 'amy']],
    ['unassigned', { group: 'unassigned' }, ['dan']],
    ['one group', { group: 'g1' }, ['bob']],
    ['by group name, unassigned first', { sortKey: 'group' }, ['dan', 'bob', 'amy']],
    ['by activity, missing first', { sortKey: 'last_active' }, ['dan', 'amy', 'bob']],
    ['by name descending', { descending: true }, ['amy', 'dan', 'bob']],
    ['status ascending: online first, order kept', { sortKey: 'status' }, ['amy', 'dan', 'bob']],
    ['status descending: online last', { sortKey: 'status', descending: true }, ['bob', 'amy', 'dan']],
  ])('%s', (_, filter, expected) => {
    expect(ids(filter)).toEqual(expected);
  });
});

describe('nextSort', () => {
  it.each<[Partial<UsersFilter>, UsersFilter['sortKey'], Partial<UsersFilter>]>([
    [{}, 'display_name', { sortKey: 'display_name', descending: true }],
    [{ descending: true }, 'display_name', { sortKey: 'display_name', descending: false }],
    [{ descending: true }, 'group', { sortKey: 'group', descending: false }],
  ])('from %j pressing %s', (from, key, expected) => {
    expect(nextSort({ ...initialFilter, ...from }, key)).toMatchObject(expected);
  });
});

it('counts ignore dismissed users even when shown', () => {
  expect(userCounts(users)).toEqual({ online: 2, total: 3 });
});

it('an edit with "" leaves the user unassigned; a registration without date shows a dash', () => {
  const [edited] = withEdit(users, 'amy', 'Amy', '').filter((u) => u.id === 'amy');
  expect(edited).toMatchObject({ displayName: 'Amy', groupId: '' });
  expect(registeredDate('')).toBe('—');
  expect(registeredDate('2026-01-02T03:04:05')).toBe('2026-01-02');
});

describe('loadUsersPage', () => {
  const fake = installFakeBridge();
  beforeEach(() => fake.answers.clear());

  it('asks for dismissed users too and keeps id and name of each group', async () => {
    fake.answers.set('/api/users?per_page=500&include_dismissed=true', [{ id: 'u1', system_name: 'x' }]);
    fake.answers.set('/api/groups', [{ id: 'g1', name: 'Alpha', work_start: 'junk' }]);
    const data = await loadUsersPage();
    expect(data.users.map((u) => u.id)).toEqual(['u1']);
    expect(data.groups).toEqual([{ id: 'g1', name: 'Alpha' }]);
  });

  it('fails as a whole when one list fails', async () => {
    fake.answers.set('/api/users?per_page=500&include_dismissed=true', []);
    fake.answers.set('/api/groups', failWith('API error 500: boom'));
    await expect(loadUsersPage()).rejects.toBe('API error 500: boom');
  });
});

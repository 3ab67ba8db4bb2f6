import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { failWith, installFakeBridge } from '../testing/fakeBridge';
import { deleteGroup } from './groups';
import {
  countOnline,
  loadAllUsers,
  maxUserPages,
  readUsers,
  sharedUsers,
  sharedUsersMaxAgeMs,
  updateUser,
  userName,
  usersPerPage,
} from './users';

test.each([
  ['a wrapped list', { users: [{ id: 1, system_name: 'jdoe', display_name: '', online: true }], total: 1 }],
  ['a bare list', [{ id: 1, system_name: 'jdoe', display_name: null, online: true }]],
])('reads %s, naming a user without display name by system name', (_, answer) => {
  const [user] = readUsers(answer);
  expect(user).toMatchObject({ id: '1', systemName: 'jdoe', displayName: '', groupId: '', online: true, dismissed: false });
  expect(userName(user)).toBe('jdoe');
  expect(userName({ ...user, displayName: 'Jane Doe' })).toBe('Jane Doe');
});

test.each([
  ['wrong member types', { id: {}, system_name: 5, group_id: null, online: 'true', dismissed: 1, last_active: [] }],
  ['no members at all', {}],
])('a user with %s reads as defaults', (_, item) => {
  const [user] = readUsers([item]);
  expect(user).toMatchObject({ online: false, dismissed: false, groupId: '', lastActive: '' });
  expect(typeof user.systemName).toBe('string');
});

test('counts users whose online flag is exactly true', () => {
  const users = readUsers({ users: [{ online: true }, { online: 'true' }, { online: false }, { online: true }] });
  expect(countOnline(users)).toBe(2);
});

test('an answer without a user list fails the load', () => {
  expect(() => readUsers({ error: 'x' })).toThrow('no list "users"');
});

const fake = installFakeBridge();

describe('loadAllUsers', () => {
  beforeEach(() => {
    fake.answers.clear();
    fake.calls.length = 0;
  });

  const endpoint = (page: number) => `/api/users?per_page=500&include_dismissed=true${page > 1 ? `&page=${page}` : ''}`;
  /** A deployment of `count` users served 500 a page; page numbers past the end answer []. */
  const serve = (count: number, pages = maxUserPages + 5) => {
    for (let page = 1; page <= pages; page += 1) {
      const first = (page - 1) * usersPerPage;
      const size = Math.max(0, Math.min(usersPerPage, count - first));
      fake.answers.set(
        endpoint(page),
        Array.from({ length: size }, (_, index) => ({ id: `u${first + index}`, system_name: `user ${first + index}` })),
      );
    }
  };
  const pagesAsked = () => fake.calls.map((call) => String(call.args.endpoint));

  it.each([
    ['a small deployment in one request', 48, 48, 1],
    ['exactly one full page, then the empty second one', 500, 500, 5],
    ['10,000 users over 20 pages', 10_000, 10_000, 21],
    ['no more than the page limit however many the server holds', 40_000, maxUserPages * usersPerPage, maxUserPages],
  ])('%s', async (_, count, loaded, requests) => {
    serve(count);
    const list = await loadAllUsers({ includeDismissed: true });
    expect(list.length).toBe(loaded);
    expect(new Set(list.map((user) => user.id)).size).toBe(loaded);
    expect(list[0].id).toBe('u0');
    expect(pagesAsked()).toHaveLength(requests);
    expect(pagesAsked()[0]).toBe(endpoint(1));
  });

  it('keeps a user that moved between pages once, where it was first met', async () => {
    serve(1000);
    const second = fake.answers.get(endpoint(2)) as { id: string }[];
    second[0] = { id: 'u3', system_name: 'moved' } as never;
    const list = await loadAllUsers({ includeDismissed: true });
    expect(list.filter((user) => user.id === 'u3')).toHaveLength(1);
    expect(list[3]).toMatchObject({ id: 'u3', systemName: 'user 3' });
  });

  it('fails as a whole when a later page fails', async () => {
    serve(2000);
    fake.answers.set(endpoint(3), failWith('API error 500: boom'));
    await expect(loadAllUsers({ includeDismissed: true })).rejects.toBe('API error 500: boom');
  });
});

describe('sharedUsers', () => {
  const firstPage = '/api/users?per_page=500';
  const reads = () => fake.calls.filter((call) => call.args.endpoint === firstPage).length;
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    fake.answers.clear();
    fake.calls.length = 0;
    fake.answers.set(firstPage, [{ id: 'u1' }]);
    fake.answers.set('/api/users/update', { ok: true });
    fake.answers.set('/api/groups/delete', { ok: true });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('is read once for the views that ask within its age, and again once it is older', async () => {
    await sharedUsers();
    vi.advanceTimersByTime(sharedUsersMaxAgeMs);
    expect((await sharedUsers()).map((user) => user.id)).toEqual(['u1']);
    expect(reads()).toBe(1);
    vi.advanceTimersByTime(1);
    await sharedUsers();
    expect(reads()).toBe(2);
  });

  it.each([
    ['a user', () => updateUser('u1', 'Ann', '')],
    ['a group', () => deleteGroup('g1')],
  ])('is read again after this console changed %s', async (_, change) => {
    await sharedUsers();
    await change();
    await sharedUsers();
    expect(reads()).toBe(2);
  });

  it('keeps no failed read', async () => {
    fake.answers.set(firstPage, failWith('API error 500'));
    await expect(sharedUsers()).rejects.toBe('API error 500');
    fake.answers.set(firstPage, [{ id: 'u2' }]);
    expect((await sharedUsers()).map((user) => user.id)).toEqual(['u2']);
  });
});

import { expect, test } from 'vitest';
import { countOnline, readUsers, userName } from './users';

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

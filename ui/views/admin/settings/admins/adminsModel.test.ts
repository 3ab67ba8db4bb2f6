import { describe, expect, test } from 'vitest';
import type { AdminRecord } from '../../../../runtime/server/admins';
import {
  accessibleUsers,
  newPolicy,
  newTempPassword,
  passwordAlphabet,
  policyToEdit,
  tempPasswordProblem,
  toggled,
  wipeProblem,
} from './adminsModel';

const users = [
  { id: 'u1', groupId: 'g1' },
  { id: 'u2', groupId: 'g2' },
  { id: 'u3', groupId: '' },
];

test.each([
  { mode: 'all', list: [], ids: ['u1', 'u2'] },
  { mode: 'whitelist', list: ['g1'], ids: ['u1'] },
  { mode: 'whitelist', list: [], ids: [] },
  { mode: 'blacklist', list: ['g1'], ids: ['u2'] },
  { mode: 'blacklist', list: [], ids: ['u1', 'u2'] },
] as const)('mode $mode with $list offers $ids; unassigned users never', ({ mode, list, ids }) => {
  expect(accessibleUsers(users, { mode, list: [...list] }).map((user) => user.id)).toEqual(ids);
});

describe('the policy an edit starts from', () => {
  const limited: AdminRecord = {
    id: 'a',
    username: 'x',
    role: 'limited',
    createdAt: '',
    policy: { pages: { reports: true }, actions: { 'reports.generate': true }, groups: { mode: 'all', list: [] }, excluded_users: ['u9'] },
  };
  test.each([
    {
      name: 'a limited account overlays its stored entries',
      admin: limited,
      pages: { reports: true, dashboard: false },
      mode: 'all',
      excluded: ['u9'],
    },
    {
      name: 'a super account starts from a new policy',
      admin: { ...limited, role: 'super' as const },
      pages: { reports: false },
      mode: 'whitelist',
      excluded: [],
    },
    {
      name: 'an account without a policy starts from a new one',
      admin: { ...limited, policy: null },
      pages: { reports: false },
      mode: 'whitelist',
      excluded: [],
    },
  ])('$name', ({ admin, pages, mode, excluded }) => {
    const policy = policyToEdit(admin);
    expect(policy.pages).toMatchObject(pages);
    expect(policy.groups.mode).toBe(mode);
    expect(policy.excluded_users).toEqual(excluded);
    expect(Object.keys(policy.pages)).toHaveLength(13);
  });

  test('a new policy refuses every page, the assistant included, and every action', () => {
    const policy = newPolicy();
    expect(Object.values(policy.pages).every((on) => on === false)).toBe(true);
    expect(policy.pages.ai).toBe(false);
    expect(Object.values(policy.actions)).toHaveLength(16);
    expect(Object.values(policy.actions).every((on) => on === false)).toBe(true);
  });
});

test('toggling keeps other ids in place', () => {
  expect(toggled(['a', 'b'], 'c', true)).toEqual(['a', 'b', 'c']);
  expect(toggled(['a', 'b'], 'a', false)).toEqual(['b']);
  expect(toggled(['a'], 'a', true)).toEqual(['a']);
});

test('temporary passwords: 14 characters of the 54-character alphabet, 8 needed when typed', () => {
  expect(passwordAlphabet).toHaveLength(54);
  for (let i = 0; i < 50; i++) {
    const password = newTempPassword();
    expect(password).toHaveLength(14);
    expect([...password].every((character) => passwordAlphabet.includes(character))).toBe(true);
  }
  expect(tempPasswordProblem('1234567')).toBe(true);
  expect(tempPasswordProblem('12345678')).toBe(false);
  expect(tempPasswordProblem('        ')).toBe(true);
});

test.each([
  ['WIPE', 'KVXR-1', null],
  ['wipe', 'KVXR-1', 'typeWipe'],
  ['WIPE ', 'KVXR-1', 'typeWipe'],
  ['WIPE', '   ', 'recoveryRequired'],
])('wipe %j with key %j: %s', (word, key, problem) => expect(wipeProblem(word, key)).toBe(problem));

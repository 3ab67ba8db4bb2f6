import { describe, expect, it } from 'vitest';
import { canDo, canSeePage, defaultPermissions, readPermissions, readStatuses, type Permissions } from './permissions';

const limited = (pages: Record<string, boolean>, actions: Record<string, boolean> = {}): Permissions => ({
  ...defaultPermissions,
  pages,
  actions,
});
const superAdmin: Permissions = { ...defaultPermissions, role: 'super' };

describe('canSeePage', () => {
  it.each([
    [superAdmin, 'settings', true],
    [limited({}), 'ai', false],
    [limited({ ai: false }), 'ai', false],
    [limited({ ai: true }), 'ai', true],
    [defaultPermissions, 'ai', true],
    [limited({ users: true }), 'users', true],
    [limited({ users: false }), 'users', false],
    [limited({}), 'dashboard', false],
    [defaultPermissions, 'dashboard', false],
  ])('%#: %s', (permissions, page, expected) => expect(canSeePage(permissions, page)).toBe(expected));
});

describe('canDo', () => {
  it.each([
    [superAdmin, 'admins.manage', true],
    [limited({}, { 'alerts.clear': true }), 'alerts.clear', true],
    [limited({}, { 'alerts.clear': false }), 'alerts.clear', false],
    [defaultPermissions, 'users.edit', false],
    // An action that the policy does not name is refused.
    [limited({}), 'alerts.clear', false],
    [limited({ users: true }, { 'users.edit': true }), 'users.dismiss', false],
    [readPermissions({ role: 'limited', pages: { settings: true } })!, 'settings.edit', false],
  ] as const)('%#', (permissions, action, expected) => expect(canDo(permissions, action)).toBe(expected));
});

describe('defaultPermissions', () => {
  it('allow the assistant only', () => {
    expect(Object.entries(defaultPermissions.pages).filter(([, allowed]) => allowed)).toEqual([['ai', true]]);
    expect(Object.values(defaultPermissions.actions)).toHaveLength(16);
    expect(Object.values(defaultPermissions.actions).some(Boolean)).toBe(false);
    expect(defaultPermissions.groups).toEqual({ mode: 'whitelist', list: [] });
  });
});

describe('readPermissions', () => {
  it('keeps what the server sends and fills the rest restrictively', () => {
    expect(readPermissions({ role: 'limited', pages: { users: true, ai: 'yes' }, groups: { mode: 'blacklist', list: ['g1', 2] } })).toEqual(
      {
        role: 'limited',
        pages: { users: true, ai: false },
        groups: { mode: 'blacklist', list: ['g1', '2'] },
        excluded_users: [],
        actions: {},
      },
    );
  });
  it.each([null, 'super', [], 42])('%j → null', (value) => expect(readPermissions(value)).toBeNull());
});

describe('readStatuses', () => {
  it.each([
    [[], null],
    [null, null],
    [[{ label: 'no id' }], null],
    [[{ id: 'lunch', label: 'Lunch', color: '#112233' }], [{ id: 'lunch', label: 'Lunch', color: '#112233' }]],
  ])('%j → %j', (value, expected) => expect(readStatuses(value)).toEqual(expected));
});

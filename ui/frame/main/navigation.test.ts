import { describe, expect, test } from 'vitest';
import { defaultPermissions, type Permissions } from '../../runtime/permissions';
import { avatarLetter, visibleGroups } from './navigation';

const limited = (pages: Record<string, boolean>): Permissions => ({ ...defaultPermissions, pages });
const shape = (permissions: Permissions) => visibleGroups(permissions).map((group) => [group.id, group.pages.map((page) => page.id)]);

describe('visibleGroups', () => {
  test('a super admin sees every group and page in table order', () => {
    expect(shape({ ...defaultPermissions, role: 'super' })).toEqual([
      ['main', ['dashboard', 'analytics', 'monitoring']],
      ['data', ['screenshots', 'keylogger', 'files']],
      ['people', ['users', 'groups', 'policies']],
      ['system', ['reports', 'activitylog', 'settings']],
      ['assistant', ['ai']],
    ]);
  });

  test.each([
    ['only users', { users: true }, [['people', ['users']]]],
    ['only reports, ai refused', { reports: true, ai: false }, [['system', ['reports']]]],
    [
      'reports and ai',
      { reports: true, ai: true },
      [
        ['system', ['reports']],
        ['assistant', ['ai']],
      ],
    ],
    ['nothing', {}, []],
    [
      'two groups',
      { dashboard: true, monitoring: true, settings: true, keylogger: false },
      [
        ['main', ['dashboard', 'monitoring']],
        ['system', ['settings']],
      ],
    ],
  ])('a limited admin allowed %s', (_, pages, expected) => {
    expect(shape(limited(pages))).toEqual(expected);
  });
});

test.each([
  ['admin', 'A'],
  ['émile', 'É'],
  ['', '?'],
])('avatar letter of %j is %j', (name, letter) => {
  expect(avatarLetter(name)).toBe(letter);
});

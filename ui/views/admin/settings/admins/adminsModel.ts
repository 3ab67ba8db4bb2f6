// The administrator section's rules: temporary passwords, the access policy editor's
// starting point and offered users, and the checks of the create and wipe dialogs.
import { actionKeys } from '../../../../runtime/permissions';
import { randomText, type RandomBytes } from '../../../../runtime/randomText';
import type { AccessPolicy, AdminRecord } from '../../../../runtime/server/admins';
import type { GroupMode } from '../../../../runtime/permissions';

export const passwordAlphabet = 'ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789!@#$';
export const tempPasswordLength = 14;
export const minPasswordLength = 8;

export const newTempPassword = (bytes?: RandomBytes): string => randomText(passwordAlphabet, tempPasswordLength, bytes);

/** The pages offered by the policy editor, in order, with their fixed labels. */
export const policyPages = [
  ['dashboard', 'Dashboard'],
  ['analytics', 'Analytics'],
  ['monitoring', 'Monitoring'],
  ['screenshots', 'Screenshots'],
  ['keylogger', 'Keylogger'],
  ['files', 'File Transfers'],
  ['users', 'Users'],
  ['groups', 'Groups'],
  ['policies', 'Policies'],
  ['reports', 'Reports'],
  ['activitylog', 'Activity Log'],
  ['settings', 'Settings'],
  ['ai', 'AI Assistant'],
] as const;

export const policyActionGroups = [
  {
    title: 'Users',
    actions: [
      ['users.edit', 'Edit user'],
      ['users.dismiss', 'Dismiss user'],
      ['users.create', 'Create user'],
    ],
  },
  {
    title: 'Groups',
    actions: [
      ['groups.create', 'Create group'],
      ['groups.edit', 'Edit group'],
      ['groups.delete', 'Delete group'],
    ],
  },
  {
    title: 'Data access',
    actions: [
      ['screenshots.view', 'View screenshots'],
      ['screenshots.delete', 'Delete screenshots'],
      ['keylog.view', 'View keylog'],
      ['filetransfer.view', 'View file transfers'],
    ],
  },
  {
    title: 'Reports & alerts',
    actions: [
      ['reports.generate', 'Generate reports'],
      ['reports.download', 'Download reports'],
      ['alerts.clear', 'Clear alerts'],
    ],
  },
  {
    title: 'System',
    actions: [
      ['policies.edit', 'Edit policies'],
      ['settings.edit', 'Edit settings'],
      ['admins.manage', 'Manage admins'],
    ],
  },
] as const;

export const groupModes: readonly { mode: GroupMode; label: string }[] = [
  { mode: 'all', label: 'All teams' },
  { mode: 'whitelist', label: 'Only selected' },
  { mode: 'blacklist', label: 'All except selected' },
];

/** Every page and action refused, only the groups named (none), nobody excluded. */
export function newPolicy(): AccessPolicy {
  return {
    pages: Object.fromEntries(policyPages.map(([page]) => [page, false])),
    groups: { mode: 'whitelist', list: [] },
    excluded_users: [],
    actions: Object.fromEntries(actionKeys.map((action) => [action, false])),
  };
}

/** The policy an edit starts from: a new one overlaid with the account's stored entries. */
export function policyToEdit(admin: AdminRecord): AccessPolicy {
  const fresh = newPolicy();
  if (admin.role === 'super' || !admin.policy) return fresh;
  const { pages, actions, groups, excluded_users } = admin.policy;
  return {
    pages: { ...fresh.pages, ...pages },
    actions: { ...fresh.actions, ...actions },
    groups: { mode: groups.mode, list: [...groups.list] },
    excluded_users: [...excluded_users],
  };
}

interface GroupedUser {
  groupId: string;
}

/** The users the editor offers for exclusion: grouped ones whose group passes the mode. */
export function accessibleUsers<U extends GroupedUser>(users: readonly U[], groups: AccessPolicy['groups']): U[] {
  const listed = new Set(groups.list);
  return users.filter(
    (user) =>
      user.groupId !== '' &&
      (groups.mode === 'all' || (groups.mode === 'whitelist' ? listed.has(user.groupId) : !listed.has(user.groupId))),
  );
}

/** `list` with `id` added when `on`, removed otherwise, in the original order. */
export function toggled(list: readonly string[], id: string, on: boolean): string[] {
  const rest = list.filter((entry) => entry !== id);
  return on ? [...rest, id] : rest;
}

export const tempPasswordProblem = (password: string): boolean => password.trim().length < minPasswordLength;

export type WipeProblem = 'typeWipe' | 'recoveryRequired' | null;

export function wipeProblem(word: string, recoveryKey: string): WipeProblem {
  if (word !== 'WIPE') return 'typeWipe';
  if (recoveryKey.trim() === '') return 'recoveryRequired';
  return null;
}

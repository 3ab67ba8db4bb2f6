// The signed-in admin's access policy and the inactivity statuses.
import { isRecord } from './records';

export const actionKeys = [
  'users.edit',
  'users.dismiss',
  'users.create',
  'groups.create',
  'groups.edit',
  'groups.delete',
  'policies.edit',
  'settings.edit',
  'screenshots.view',
  'screenshots.delete',
  'keylog.view',
  'filetransfer.view',
  'reports.generate',
  'reports.download',
  'alerts.clear',
  'admins.manage',
] as const;

export type ActionKey = (typeof actionKeys)[number];

export type GroupMode = 'all' | 'whitelist' | 'blacklist';

export interface Permissions {
  role: string;
  pages: Record<string, boolean>;
  groups: { mode: GroupMode; list: string[] };
  excluded_users: string[];
  actions: Record<string, boolean>;
}

export interface InactivityStatus {
  id: string;
  label: string;
  color: string;
}

export const defaultPermissions: Permissions = Object.freeze({
  role: 'limited',
  // Pages not named are refused; before sign-in only the assistant is open.
  pages: { ai: true },
  groups: { mode: 'whitelist', list: [] },
  excluded_users: [],
  actions: Object.fromEntries(actionKeys.map((action) => [action, false])),
}) as Permissions;

export const defaultStatuses: readonly InactivityStatus[] = [
  { id: 'break', label: 'Перерыв', color: '#FF934F' },
  { id: 'online', label: 'На линии', color: '#A9EB84' },
  { id: 'meeting', label: 'Совещание', color: '#7B68EE' },
];

export function canDo(permissions: Permissions, action: ActionKey): boolean {
  return permissions.role === 'super' || permissions.actions[action] === true;
}

export function canSeePage(permissions: Permissions, page: string): boolean {
  return permissions.role === 'super' || permissions.pages[page] === true;
}

const flags = (value: unknown): Record<string, boolean> =>
  isRecord(value) ? Object.fromEntries(Object.entries(value).map(([key, flag]) => [key, flag === true])) : {};

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item) => typeof item === 'string' || typeof item === 'number').map(String) : [];

/**
 * Reads the permissions record of "/api/auth/me"; missing or malformed members
 * fall back to the most restrictive value. Anything but a record gives null.
 */
export function readPermissions(value: unknown): Permissions | null {
  if (!isRecord(value)) return null;
  const groups = isRecord(value.groups) ? value.groups : {};
  const mode = groups.mode === 'all' || groups.mode === 'blacklist' ? groups.mode : 'whitelist';
  return {
    role: typeof value.role === 'string' ? value.role : 'limited',
    pages: flags(value.pages),
    groups: { mode, list: texts(groups.list) },
    excluded_users: texts(value.excluded_users),
    actions: flags(value.actions),
  };
}

/** Reads a status list; null unless it is a non-empty list with at least one usable entry. */
export function readStatuses(value: unknown): InactivityStatus[] | null {
  if (!Array.isArray(value)) return null;
  const statuses = value
    .filter((item): item is Record<string, unknown> => isRecord(item) && typeof item.id === 'string')
    .map((item) => ({
      id: item.id as string,
      label: typeof item.label === 'string' ? item.label : String(item.id),
      color: typeof item.color === 'string' ? item.color : '#7B68EE',
    }));
  return statuses.length > 0 ? statuses : null;
}

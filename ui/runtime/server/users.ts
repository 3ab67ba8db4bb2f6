// Monitored users ("/api/users"): one per agent installation.
import { apiGet, apiPost } from '../api';
import { withQuery } from './query';
import { flagOf, requireList, textOf, type Item } from './read';

export interface UserRecord {
  id: string;
  systemName: string;
  displayName: string;
  /** Empty when the user belongs to no group. */
  groupId: string;
  online: boolean;
  dismissed: boolean;
  serverIp: string;
  hostname: string;
  clientVersion: string;
  osInfo: string;
  cpuInfo: string;
  ramInfo: string;
  lastActive: string;
  registeredAt: string;
  screenshotsDisabled: boolean;
}

export function readUser(item: Item): UserRecord {
  return {
    id: textOf(item.id),
    systemName: textOf(item.system_name),
    displayName: textOf(item.display_name),
    groupId: textOf(item.group_id),
    online: flagOf(item.online),
    dismissed: flagOf(item.dismissed),
    serverIp: textOf(item.server_ip),
    hostname: textOf(item.hostname),
    clientVersion: textOf(item.client_version),
    osInfo: textOf(item.os_info),
    cpuInfo: textOf(item.cpu_info),
    ramInfo: textOf(item.ram_info),
    lastActive: textOf(item.last_active),
    registeredAt: textOf(item.registered_at),
    screenshotsDisabled: flagOf(item.screenshots_disabled),
  };
}

export const readUsers = (answer: unknown): UserRecord[] => requireList(answer, 'users', readUser);

/** The name shown for a user: the display name, or the system name when it is empty. */
export const userName = (user: Pick<UserRecord, 'displayName' | 'systemName'>): string => user.displayName || user.systemName;

export const countOnline = (users: readonly UserRecord[]): number => users.filter((user) => user.online).length;

/** Users per request: the most the server answers at once. */
export const usersPerPage = 500;
/** The pages read at most: 25,000 users, beyond the largest deployments. */
export const maxUserPages = 50;
/** Pages asked for together once the first page came back full. */
const pagesAtOnce = 4;

const usersEndpoint = (includeDismissed: boolean, page?: number) =>
  withQuery('/api/users', [
    ['per_page', usersPerPage],
    ['include_dismissed', includeDismissed ? true : undefined],
    ['page', page],
  ]);

/** The first page of users (at most `usersPerPage`). */
export function loadUsers({ includeDismissed = false } = {}): Promise<UserRecord[]> {
  return apiGet(usersEndpoint(includeDismissed)).then(readUsers);
}

/** Users a search answers: more than a picker's drop-down shows before it scrolls. */
export const searchLimit = 50;

/** The first users whose name or hostname holds `text` (the server's search). */
export const searchUsers = (text: string): Promise<UserRecord[]> =>
  apiGet(
    withQuery('/api/users', [
      ['search', text.trim()],
      ['limit', searchLimit],
    ]),
  ).then(readUsers);

/**
 * Every user, a page at a time until a page comes back short; after a full first
 * page the next ones are asked for a few at once. A user met twice (the server's
 * order may shift while the pages are read) is kept where it was first met.
 */
export async function loadAllUsers({ includeDismissed = false } = {}): Promise<UserRecord[]> {
  const byId = new Map<string, UserRecord>();
  const keep = (list: readonly UserRecord[]) => {
    for (const user of list) if (!byId.has(user.id)) byId.set(user.id, user);
    return list.length === usersPerPage;
  };
  let full = keep(await loadUsers({ includeDismissed }));
  for (let first = 2; full && first <= maxUserPages; first += pagesAtOnce) {
    const pages = Array.from({ length: Math.min(pagesAtOnce, maxUserPages - first + 1) }, (_, index) => first + index);
    const lists = await Promise.all(pages.map((page) => apiGet(usersEndpoint(includeDismissed, page)).then(readUsers)));
    full = lists.map(keep).every(Boolean);
  }
  return [...byId.values()];
}

/** How long the shared list of users serves before the next view that asks reads it again. */
export const sharedUsersMaxAgeMs = 30_000;

let shared: { readAt: number; users: Promise<UserRecord[]> } | null = null;

/**
 * Every user that is not dismissed, one list shared by the views that only name or offer
 * users (screenshots, reports, the group editor), so that a large deployment's users are
 * read once as the administrator moves between them, not once per view. The list is read
 * again when it is older than sharedUsersMaxAgeMs or after this console changed a user
 * or a group; a failed read is not kept.
 */
export function sharedUsers(): Promise<UserRecord[]> {
  const now = Date.now();
  if (!shared || now - shared.readAt > sharedUsersMaxAgeMs) {
    const entry = { readAt: now, users: loadAllUsers() };
    shared = entry;
    entry.users.catch(() => {
      if (shared === entry) shared = null;
    });
  }
  return shared.users;
}

/** Drops the shared list: the next view reads the users again. */
export const forgetSharedUsers = (): void => {
  shared = null;
};

/** A change to users or groups, after which the shared list is read again. */
export const changingUsers = (change: Promise<unknown>): Promise<unknown> => change.finally(forgetSharedUsers);

/** Switches screenshot capture of one agent off (`disabled` true) or on. */
export const setScreenshotsDisabled = (id: string, disabled: boolean): Promise<unknown> =>
  changingUsers(apiPost('/api/users/toggle-screenshots', { id, disabled }));

/** Renames a user and sets its group ("" unassigns it). */
export const updateUser = (id: string, displayName: string, groupId: string): Promise<unknown> =>
  changingUsers(apiPost('/api/users/update', { id, display_name: displayName, group_id: groupId }));

/** Dismisses a user (hidden from active lists) or restores it. */
export const setUserDismissed = (id: string, dismissed: boolean): Promise<unknown> =>
  changingUsers(apiPost('/api/users/dismiss', { id, dismissed }));

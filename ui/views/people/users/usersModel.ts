// The users page's rules: one list loaded from the server, filtered and sorted in the console.
import { loadGroups } from '../../../runtime/server/groups';
import { loadAllUsers, userName, type UserRecord } from '../../../runtime/server/users';

export interface GroupName {
  id: string;
  name: string;
}

export interface UsersData {
  users: UserRecord[];
  groups: GroupName[];
}

export const emptyUsersData: UsersData = { users: [], groups: [] };

/** Both lists or neither: a failed load keeps what the page shows. */
export async function loadUsersPage(): Promise<UsersData> {
  const [users, groups] = await Promise.all([loadAllUsers({ includeDismissed: true }), loadGroups()]);
  return { users, groups: groups.map(({ id, name }) => ({ id, name })) };
}

export type SortKey = 'display_name' | 'status' | 'group' | 'last_active';
export type StatusFilter = 'all' | 'online' | 'offline' | 'dismissed';

export interface UsersFilter {
  search: string;
  /** "all", "unassigned" or a group id. */
  group: string;
  status: StatusFilter;
  showDismissed: boolean;
  sortKey: SortKey;
  descending: boolean;
}

export const initialFilter: UsersFilter = {
  search: '',
  group: 'all',
  status: 'all',
  showDismissed: false,
  sortKey: 'display_name',
  descending: false,
};

export const sortKeys: readonly SortKey[] = ['display_name', 'status', 'group', 'last_active'];

/** Pressing the active key turns the direction; another key starts ascending. */
export function nextSort(filter: UsersFilter, key: SortKey): UsersFilter {
  return key === filter.sortKey ? { ...filter, descending: !filter.descending } : { ...filter, sortKey: key, descending: false };
}

/** The lower-case texts a search looks in, made once per loaded record. */
const searchTexts = new WeakMap<UserRecord, string[]>();

function searchTextsOf(user: UserRecord): string[] {
  let texts = searchTexts.get(user);
  if (!texts) {
    texts = [user.systemName.toLowerCase(), user.displayName.toLowerCase(), user.serverIp, user.hostname.toLowerCase()];
    searchTexts.set(user, texts);
  }
  return texts;
}

function matchesSearch(user: UserRecord, needle: string): boolean {
  return searchTextsOf(user).some((text) => text.includes(needle));
}

function matchesStatus(user: UserRecord, status: StatusFilter): boolean {
  if (status === 'online') return user.online;
  if (status === 'offline') return !user.online && !user.dismissed;
  if (status === 'dismissed') return user.dismissed;
  return true;
}

// One collator for every sort: comparing through it is locale-aware like
// localeCompare, without building the locale's rules for each comparison.
const collator = new Intl.Collator();

/** The users on show for the controls' values. */
export function visibleUsers(users: readonly UserRecord[], groups: readonly GroupName[], filter: UsersFilter): UserRecord[] {
  const groupName = new Map(groups.map((group) => [group.id, group.name]));
  const needle = filter.search.trim() === '' ? null : filter.search.toLowerCase();
  const shown = users.filter(
    (user) =>
      (filter.showDismissed || !user.dismissed) &&
      (needle === null || matchesSearch(user, needle)) &&
      (filter.group === 'all' || (filter.group === 'unassigned' ? user.groupId === '' : user.groupId === filter.group)) &&
      matchesStatus(user, filter.status),
  );
  const direction = filter.descending ? -1 : 1;
  if (filter.sortKey === 'status') {
    // Array.prototype.sort is stable, so equal users keep the server's order.
    return shown.sort((a, b) => direction * (Number(b.online) - Number(a.online)));
  }
  const text = (user: UserRecord): string => {
    if (filter.sortKey === 'last_active') return user.lastActive;
    if (filter.sortKey === 'group') return groupName.get(user.groupId) ?? '';
    return userName(user);
  };
  const keyed = shown.map((user) => ({ user, key: text(user) }));
  keyed.sort((a, b) => direction * collator.compare(a.key, b.key));
  return keyed.map(({ user }) => user);
}

/** Users that are not dismissed, and how many of them are online. */
export function userCounts(users: readonly UserRecord[]): { online: number; total: number } {
  const active = users.filter((user) => !user.dismissed);
  return { online: active.filter((user) => user.online).length, total: active.length };
}

/** The list after an edit is saved: the new name and group, or no group for "". */
export const withEdit = (users: readonly UserRecord[], id: string, displayName: string, groupId: string): UserRecord[] =>
  users.map((user) => (user.id === id ? { ...user, displayName, groupId } : user));

export const withDismissed = (users: readonly UserRecord[], id: string, dismissed: boolean): UserRecord[] =>
  users.map((user) => (user.id === id ? { ...user, dismissed } : user));

/** The date part of a registration stamp, or "—" when there is none. */
export const registeredDate = (stamp: string): string => stamp.slice(0, 10) || '—';

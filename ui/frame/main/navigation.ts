// The sidebar's navigation table and its filtering by the admin's permissions.
import { canSeePage, type PageId, type Permissions } from '../../runtime/permissions';

export interface NavigationGroup {
  id: 'main' | 'data' | 'people' | 'system' | 'assistant';
  pages: readonly PageId[];
}

export const navigationGroups: readonly NavigationGroup[] = [
  { id: 'main', pages: ['dashboard', 'analytics', 'monitoring'] },
  { id: 'data', pages: ['screenshots', 'keylogger', 'files'] },
  { id: 'people', pages: ['users', 'groups', 'policies'] },
  { id: 'system', pages: ['reports', 'activitylog', 'settings'] },
  { id: 'assistant', pages: ['ai'] },
];

/** The groups with only the pages the admin may see; groups left empty are dropped. */
export function visibleGroups(permissions: Permissions): NavigationGroup[] {
  return navigationGroups
    .map((group) => ({ ...group, pages: group.pages.filter((page) => canSeePage(permissions, page)) }))
    .filter((group) => group.pages.length > 0);
}

/** Avatar letter: the first letter of the user name in upper case. */
export function avatarLetter(username: string): string {
  return Array.from(username.trim())[0]?.toUpperCase() ?? '?';
}

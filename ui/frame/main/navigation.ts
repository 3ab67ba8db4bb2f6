// The sidebar's groups of pages, filtered by the admin's permissions.
import { canSeePage, type Permissions } from '../../runtime/permissions';
import { pages, type Page, type PageGroup } from '../pages';

export interface NavigationGroup {
  id: PageGroup;
  pages: readonly Page[];
}

/** The page table grouped in sidebar order. */
export const navigationGroups: readonly NavigationGroup[] = pages.reduce<NavigationGroup[]>((groups, page) => {
  const last = groups.at(-1);
  if (last?.id === page.group) last.pages = [...last.pages, page];
  else groups.push({ id: page.group, pages: [page] });
  return groups;
}, []);

/** The groups with only the pages the admin may see; groups left empty are dropped. */
export function visibleGroups(permissions: Permissions): NavigationGroup[] {
  return navigationGroups
    .map((group) => ({ ...group, pages: group.pages.filter((page) => canSeePage(permissions, page.id)) }))
    .filter((group) => group.pages.length > 0);
}

/** Avatar letter: the first letter of the user name in upper case. */
export function avatarLetter(username: string): string {
  return Array.from(username.trim())[0]?.toUpperCase() ?? '?';
}

// The console's pages: one table of every page's id, sidebar group, icon, label
// and view. A page id is also the key of the page in an admin's access policy.
import type { ComponentType } from 'react';
import type { TranslationKey } from '../i18n';
import {
  ActivityIcon,
  AnalyticsIcon,
  DashboardIcon,
  FileTransferIcon,
  GearIcon,
  GroupsIcon,
  KeyboardIcon,
  MonitoringIcon,
  ReportIcon,
  RobotIcon,
  ScreenshotsIcon,
  ShieldIcon,
  UsersIcon,
  type IconComponent,
} from '../runtime/icons';
import type { Permissions } from '../runtime/permissions';
import { SettingsPage } from '../views/admin/settings/SettingsPage';
import { AssistantPage } from '../views/assistant/AssistantPage';
import { Analytics } from '../views/monitoring/analytics/Analytics';
import { Dashboard } from '../views/monitoring/dashboard/Dashboard';
import { Monitoring } from '../views/monitoring/timeline/Monitoring';
import { placeholderView } from '../views/PagePlaceholder';
import { ActivityLog } from '../views/data/activitylog/ActivityLog';
import { Files } from '../views/data/files/Files';
import { Keylog } from '../views/data/keylog/Keylog';
import { Screenshots } from '../views/data/screenshots/Screenshots';
import { Groups } from '../views/people/groups/Groups';
import { Policies } from '../views/people/policies/Policies';
import { Users } from '../views/people/users/Users';
import { Reports } from '../views/reports/Reports';

export type PageGroup = 'main' | 'data' | 'people' | 'system' | 'assistant';

interface PageEntry<Id extends string> {
  id: Id;
  group: PageGroup;
  icon: IconComponent;
  labelKey: TranslationKey;
  view: ComponentType;
}

/** Page ids that have a sidebar label. */
type LabelledId = TranslationKey extends infer Key ? (Key extends `sidebar.${infer Id}` ? Id : never) : never;

function page<Id extends LabelledId>(id: Id, group: PageGroup, icon: IconComponent, view?: ComponentType): PageEntry<Id> {
  const labelKey = `sidebar.${id}` as const satisfies `sidebar.${LabelledId}`;
  return { id, group, icon, labelKey, view: view ?? placeholderView(labelKey, icon, id) };
}

/** Every page, in sidebar order. */
export const pages = [
  page('dashboard', 'main', DashboardIcon, Dashboard),
  page('analytics', 'main', AnalyticsIcon, Analytics),
  page('monitoring', 'main', MonitoringIcon, Monitoring),
  page('screenshots', 'data', ScreenshotsIcon, Screenshots),
  page('keylogger', 'data', KeyboardIcon, Keylog),
  page('files', 'data', FileTransferIcon, Files),
  page('users', 'people', UsersIcon, Users),
  page('groups', 'people', GroupsIcon, Groups),
  page('policies', 'people', ShieldIcon, Policies),
  page('reports', 'system', ReportIcon, Reports),
  page('activitylog', 'system', ActivityIcon, ActivityLog),
  page('settings', 'system', GearIcon, SettingsPage),
  page('ai', 'assistant', RobotIcon, AssistantPage),
] as const;

export type PageId = (typeof pages)[number]['id'];
export type Page = (typeof pages)[number];

const byId = new Map<string, Page>(pages.map((entry) => [entry.id, entry]));

export const isPageId = (value: string): value is PageId => byId.has(value);

export const pageOf = (id: PageId): Page => byId.get(id)!;

/** The order in which a limited admin's start page is looked for. */
export const startPageOrder: readonly PageId[] = [
  'dashboard',
  'ai',
  'analytics',
  'monitoring',
  'screenshots',
  'keylogger',
  'files',
  'users',
  'groups',
  'policies',
  'reports',
  'activitylog',
  'settings',
];

/** A super admin starts on the dashboard; anyone else on the first allowed page in start order. */
export function startPageFor(permissions: Permissions): PageId {
  if (permissions.role === 'super') return 'dashboard';
  return startPageOrder.find((id) => permissions.pages[id] === true) ?? 'dashboard';
}

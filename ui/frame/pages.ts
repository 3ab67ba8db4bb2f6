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
import { lazyNamed } from '../runtime/lazyNamed';
import type { Permissions } from '../runtime/permissions';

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

function page<Id extends LabelledId>(id: Id, group: PageGroup, icon: IconComponent, view: ComponentType): PageEntry<Id> {
  const labelKey = `sidebar.${id}` as const satisfies `sidebar.${LabelledId}`;
  return { id, group, icon, labelKey, view };
}

/** Every page, in sidebar order; each view is loaded when its page is first opened. */
export const pages = [
  page(
    'dashboard',
    'main',
    DashboardIcon,
    lazyNamed(() => import('../views/monitoring/dashboard/Dashboard'), 'Dashboard'),
  ),
  page(
    'analytics',
    'main',
    AnalyticsIcon,
    lazyNamed(() => import('../views/monitoring/analytics/Analytics'), 'Analytics'),
  ),
  page(
    'monitoring',
    'main',
    MonitoringIcon,
    lazyNamed(() => import('../views/monitoring/timeline/Monitoring'), 'Monitoring'),
  ),
  page(
    'screenshots',
    'data',
    ScreenshotsIcon,
    lazyNamed(() => import('../views/data/screenshots/Screenshots'), 'Screenshots'),
  ),
  page(
    'keylogger',
    'data',
    KeyboardIcon,
    lazyNamed(() => import('../views/data/keylog/Keylog'), 'Keylog'),
  ),
  page(
    'files',
    'data',
    FileTransferIcon,
    lazyNamed(() => import('../views/data/files/Files'), 'Files'),
  ),
  page(
    'users',
    'people',
    UsersIcon,
    lazyNamed(() => import('../views/people/users/Users'), 'Users'),
  ),
  page(
    'groups',
    'people',
    GroupsIcon,
    lazyNamed(() => import('../views/people/groups/Groups'), 'Groups'),
  ),
  page(
    'policies',
    'people',
    ShieldIcon,
    lazyNamed(() => import('../views/people/policies/Policies'), 'Policies'),
  ),
  page(
    'reports',
    'system',
    ReportIcon,
    lazyNamed(() => import('../views/reports/Reports'), 'Reports'),
  ),
  page(
    'activitylog',
    'system',
    ActivityIcon,
    lazyNamed(() => import('../views/data/activitylog/ActivityLog'), 'ActivityLog'),
  ),
  page(
    'settings',
    'system',
    GearIcon,
    lazyNamed(() => import('../views/admin/settings/SettingsPage'), 'SettingsPage'),
  ),
  page(
    'ai',
    'assistant',
    RobotIcon,
    lazyNamed(() => import('../views/assistant/AssistantPage'), 'AssistantPage'),
  ),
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

// The page registry: which view each page id shows.
import type { ComponentType } from 'react';
import type { PageId } from '../runtime/permissions';
import { Dashboard } from './monitoring/dashboard/Dashboard';
import { PagePlaceholder } from './PagePlaceholder';

const placeholder = (page: PageId): ComponentType => {
  const View = () => <PagePlaceholder page={page} />;
  View.displayName = `PagePlaceholder(${page})`;
  return View;
};

export const pageViews: Record<PageId, ComponentType> = {
  dashboard: Dashboard,
  analytics: placeholder('analytics'),
  monitoring: placeholder('monitoring'),
  screenshots: placeholder('screenshots'),
  keylogger: placeholder('keylogger'),
  files: placeholder('files'),
  users: placeholder('users'),
  groups: placeholder('groups'),
  policies: placeholder('policies'),
  reports: placeholder('reports'),
  activitylog: placeholder('activitylog'),
  settings: placeholder('settings'),
  ai: placeholder('ai'),
};

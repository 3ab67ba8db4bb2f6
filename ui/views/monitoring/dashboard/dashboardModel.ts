// The dashboard's data: reading of the four server answers and the derived figures.
import { readSeverity, type Severity } from '../../../frame/main/headerModel';
import { isRecord, isTrue, readList, textOf } from '../../serverLists';

export interface Health {
  uptimeSeconds: number;
  version: string;
  status: string;
  dbConnected: boolean;
}

export interface DashboardUser {
  id: string;
  online: boolean;
  dismissed: boolean;
  name: string;
  hostname: string;
  lastActive: string;
}

export interface DashboardAlert {
  id: string;
  severity: Severity;
  message: string;
  timestamp: string;
}

export interface DashboardEvent {
  timestamp: string;
  userName: string;
  logType: string;
  message: string;
}

export interface DashboardData {
  health: Health | null;
  users: DashboardUser[];
  alerts: (DashboardAlert & { read: boolean })[];
  events: DashboardEvent[];
}

export const emptyDashboard: DashboardData = { health: null, users: [], alerts: [], events: [] };

export const dashboardEndpoints = {
  health: '/api/health',
  users: '/api/users?per_page=500',
  alerts: '/api/alerts',
  events: '/api/logs',
} as const;

/** Live message types after which the dashboard reloads. */
export const reloadMessageTypes: ReadonlySet<string> = new Set([
  'user_online',
  'user_offline',
  'new_activity',
  'new_screenshot',
  'new_alert',
]);

export function readHealth(answer: unknown): Health {
  if (!isRecord(answer)) throw new Error('unexpected answer: no health record');
  const uptime = answer.uptime_seconds;
  return {
    uptimeSeconds: typeof uptime === 'number' && Number.isFinite(uptime) ? uptime : 0,
    version: textOf(answer.version),
    status: textOf(answer.status),
    dbConnected: isTrue(answer.db_connected),
  };
}

/**
 * Issues the four calls at once. It resolves only when all of them succeed and
 * every answer can be read, so a failed load never replaces part of the data.
 */
export async function loadDashboard(get: (endpoint: string) => Promise<unknown>): Promise<DashboardData> {
  const [health, users, alerts, events] = await Promise.all([
    get(dashboardEndpoints.health),
    get(dashboardEndpoints.users),
    get(dashboardEndpoints.alerts),
    get(dashboardEndpoints.events),
  ]);
  return {
    health: readHealth(health),
    users: readList(users, 'users').map((user) => ({
      id: textOf(user.id),
      online: isTrue(user.online),
      dismissed: isTrue(user.dismissed),
      name: textOf(user.display_name) || textOf(user.system_name),
      hostname: textOf(user.hostname),
      lastActive: textOf(user.last_active),
    })),
    alerts: readList(alerts, 'alerts').map((alert) => ({
      id: textOf(alert.id),
      severity: readSeverity(alert.severity),
      message: textOf(alert.message),
      timestamp: textOf(alert.timestamp),
      read: isTrue(alert.read),
    })),
    events: readList(events, 'logs').map((event) => ({
      timestamp: textOf(event.timestamp),
      userName: textOf(event.user_name),
      logType: textOf(event.log_type),
      message: textOf(event.message),
    })),
  };
}

export interface DashboardFigures {
  online: DashboardUser[];
  /** The number after "/ " on the first tile: active users, or all users when none is active. */
  onlineOf: number;
  /** Total users, or "—" for an empty list. */
  total: string;
  unread: number;
  /** Whole hours of uptime with "h", or "—" before health is known. */
  uptime: string;
}

export function dashboardFigures({ health, users, alerts }: DashboardData): DashboardFigures {
  const active = users.filter((user) => !user.dismissed).length;
  return {
    online: users.filter((user) => user.online),
    onlineOf: active > 0 ? active : users.length,
    total: users.length > 0 ? String(users.length) : '—',
    unread: alerts.filter((alert) => !alert.read).length,
    uptime: health ? `${Math.floor(health.uptimeSeconds / 3600)}h` : '—',
  };
}

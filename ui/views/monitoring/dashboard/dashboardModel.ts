// The dashboard's data: the four server lists loaded together and the figures derived from them.
import { loadAlerts, countUnread, type AlertRecord } from '../../../runtime/server/alerts';
import { loadHealth, type Health } from '../../../runtime/server/health';
import { loadLogs, type LogRecord } from '../../../runtime/server/logs';
import { loadUsers, type UserRecord } from '../../../runtime/server/users';

export interface DashboardData {
  health: Health | null;
  users: UserRecord[];
  alerts: AlertRecord[];
  events: LogRecord[];
}

export const emptyDashboard: DashboardData = { health: null, users: [], alerts: [], events: [] };

/** Live message types after which the dashboard reloads. */
export const reloadMessageTypes: ReadonlySet<string> = new Set([
  'user_online',
  'user_offline',
  'new_activity',
  'new_screenshot',
  'new_alert',
]);

/**
 * Issues the four calls at once. It resolves only when all of them succeed and
 * every answer can be read, so a failed load never replaces part of the data.
 */
export async function loadDashboard(): Promise<DashboardData> {
  const [health, users, alerts, events] = await Promise.all([loadHealth(), loadUsers(), loadAlerts(), loadLogs()]);
  return { health, users, alerts, events };
}

export interface DashboardFigures {
  /** The online users of the list loaded, drawn one per row. */
  online: UserRecord[];
  /** How many users are online. */
  onlineCount: number;
  /** The number after "/ " on the first tile: active users, or all users when none is active. */
  onlineOf: number;
  /**
   * Users not dismissed (the count the Users page and Analytics give as total), or "—"
   * for an empty list.
   */
  total: string;
  unread: number;
  /** Whole hours of uptime with "h", or "—" before health is known. */
  /** The server's uptime, when its health is known. */
  uptimeSeconds: number | null;
}

/**
 * The counts come from the server's own count of agents when health carries one: the
 * user list holds one page of users, which a large deployment outgrows. Without it they
 * are counted in the list.
 */
export function dashboardFigures({ health, users, alerts }: DashboardData): DashboardFigures {
  const online = users.filter((user) => user.online);
  const counted = health?.agents;
  const active = counted ? counted.total : users.filter((user) => !user.dismissed).length;
  const known = users.length > 0 || active > 0;
  return {
    online,
    onlineCount: counted ? counted.online : online.length,
    onlineOf: active > 0 ? active : users.length,
    total: known ? String(active) : '—',
    unread: countUnread(alerts),
    uptimeSeconds: health ? health.uptimeSeconds : null,
  };
}

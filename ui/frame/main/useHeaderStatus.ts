// The header's server data: the alert list (reloaded on live "new_alert"), the
// server status and the online agent count, checked once when the console is shown.
import { useCallback } from 'react';
import { clearAlerts, loadAlerts, markAlertsRead, markAllRead, type AlertRecord } from '../../runtime/server/alerts';
import { loadHealth } from '../../runtime/server/health';
import { countOnline, loadUsers } from '../../runtime/server/users';
import { useServerData } from '../../runtime/server/useServerData';

export type ServerStatus = 'connected' | 'disconnected';

export interface HeaderStatus {
  alerts: readonly AlertRecord[];
  status: ServerStatus;
  onlineAgents: number;
  markRead: () => void;
  clearAll: () => void;
}

const alertReloads: ReadonlySet<string> = new Set(['new_alert']);

/**
 * Reachable when health answers. The online count is health's own when it
 * gives one (it covers the whole deployment); else the user list's.
 */
export async function loadPresence(): Promise<number> {
  const health = await loadHealth();
  return health.agents ? health.agents.online : countOnline(await loadUsers());
}

export function useHeaderStatus(): HeaderStatus {
  const alerts = useServerData(() => loadAlerts({ perPage: 50 }), [], {
    initial: [] as readonly AlertRecord[],
    reloadOn: alertReloads,
    debounceMs: 0,
  });
  const presence = useServerData(loadPresence, [], { initial: 0 });
  const { update } = alerts;

  // Both changes stay in the list even when the server refuses them.
  const markRead = useCallback(() => {
    update(markAllRead);
    markAlertsRead().catch(() => undefined);
  }, [update]);

  const clearAll = useCallback(() => {
    update(() => []);
    clearAlerts().catch(() => undefined);
  }, [update]);

  return {
    alerts: alerts.data,
    status: presence.state === 'ready' ? 'connected' : 'disconnected',
    onlineAgents: presence.data,
    markRead,
    clearAll,
  };
}

// The header's server data: the alert list (reloaded on live "new_alert"), the
// server status and the online agent count, checked once when the console is shown.
import { useCallback, useEffect, useRef, useState } from 'react';
import { apiDelete, apiGet, apiPost } from '../../runtime/api';
import { useLiveMessages } from '../../runtime/live';
import { countOnline, markAllRead, readHeaderAlerts, type HeaderAlert } from './headerModel';

export type ServerStatus = 'connected' | 'disconnected';

export interface HeaderStatus {
  alerts: HeaderAlert[];
  status: ServerStatus;
  onlineAgents: number;
  markRead: () => void;
  clearAll: () => void;
}

export function useHeaderStatus(): HeaderStatus {
  const [alerts, setAlerts] = useState<HeaderAlert[]>([]);
  const [status, setStatus] = useState<ServerStatus>('disconnected');
  const [onlineAgents, setOnlineAgents] = useState(0);

  // Every load and every "Clear all" starts a new generation. An answer is applied only
  // while its generation is the latest, so a load overtaken by a newer load, or by a
  // clear, cannot bring back an older list.
  const generation = useRef(0);

  // A failed load keeps the list as it was.
  const loadAlerts = useCallback(() => {
    const mine = ++generation.current;
    apiGet('/api/alerts?per_page=50')
      .then((answer) => {
        const list = readHeaderAlerts(answer);
        if (mine === generation.current) setAlerts(list);
      })
      .catch(() => undefined);
  }, []);

  useEffect(() => {
    loadAlerts();
    apiGet('/api/health')
      .then(() => {
        setStatus('connected');
        return apiGet('/api/users?per_page=500');
      })
      .then((users) => setOnlineAgents(countOnline(users)))
      .catch(() => setStatus('disconnected'));
  }, [loadAlerts]);

  useLiveMessages((message) => {
    if (message.type === 'new_alert') loadAlerts();
  });

  // Both changes stay in the list even when the server refuses them.
  const markRead = useCallback(() => {
    setAlerts(markAllRead);
    apiPost('/api/alerts/read').catch(() => undefined);
  }, []);

  const clearAll = useCallback(() => {
    generation.current += 1;
    setAlerts([]);
    apiDelete('/api/alerts').catch(() => undefined);
  }, []);

  return { alerts, status, onlineAgents, markRead, clearAll };
}

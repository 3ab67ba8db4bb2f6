// Provides the signed-in admin's permissions and the status list to every view.
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { defaultPermissions, defaultStatuses, type InactivityStatus, type Permissions } from './permissions';

interface Session {
  permissions: Permissions;
  statuses: readonly InactivityStatus[];
  /** Called once the server has stored a new status list, so every view shows it at once. */
  onStatusesSaved: (statuses: readonly InactivityStatus[]) => void;
}

const SessionContext = createContext<Session>({ permissions: defaultPermissions, statuses: defaultStatuses, onStatusesSaved: () => undefined });

export function SessionProvider({ permissions, statuses, onStatusesSaved, children }: Session & { children: ReactNode }) {
  const session = useMemo(() => ({ permissions, statuses, onStatusesSaved }), [permissions, statuses, onStatusesSaved]);
  return <SessionContext.Provider value={session}>{children}</SessionContext.Provider>;
}

export function usePermissions(): Permissions {
  return useContext(SessionContext).permissions;
}

export function useStatuses(): readonly InactivityStatus[] {
  return useContext(SessionContext).statuses;
}

export function useStatusesSaved(): Session['onStatusesSaved'] {
  return useContext(SessionContext).onStatusesSaved;
}

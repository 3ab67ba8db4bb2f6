// Provides the signed-in admin's permissions and the status list to every view.
import { createContext, useContext, type ReactNode } from 'react';
import { defaultPermissions, defaultStatuses, type InactivityStatus, type Permissions } from './permissions';

interface Session {
  permissions: Permissions;
  statuses: readonly InactivityStatus[];
}

const SessionContext = createContext<Session>({ permissions: defaultPermissions, statuses: defaultStatuses });

export function SessionProvider({ permissions, statuses, children }: Session & { children: ReactNode }) {
  return <SessionContext.Provider value={{ permissions, statuses }}>{children}</SessionContext.Provider>;
}

export function usePermissions(): Permissions {
  return useContext(SessionContext).permissions;
}

export function useStatuses(): readonly InactivityStatus[] {
  return useContext(SessionContext).statuses;
}

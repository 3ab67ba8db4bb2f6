// Provides the signed-in admin's permissions and the status list to every view.
import { createContext, useContext, useMemo, useRef, type ReactNode } from 'react';
import { defaultPermissions, defaultStatuses, type InactivityStatus, type Permissions } from './permissions';

interface Session {
  permissions: Permissions;
  /** Objects that live as long as the signed-in console, across page switches. */
  memory?: Map<string, unknown>;
  statuses: readonly InactivityStatus[];
  /** Called once the server has stored a new status list, so every view shows it at once. */
  onStatusesSaved: (statuses: readonly InactivityStatus[]) => void;
}

const SessionContext = createContext<Session>({
  permissions: defaultPermissions,
  statuses: defaultStatuses,
  onStatusesSaved: () => undefined,
});

export function SessionProvider({ permissions, statuses, onStatusesSaved, children }: Session & { children: ReactNode }) {
  const memory = useRef(new Map<string, unknown>()).current;
  const session = useMemo(() => ({ permissions, statuses, onStatusesSaved, memory }), [permissions, statuses, onStatusesSaved, memory]);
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

/**
 * The object stored under `key` for the signed-in console, made by `create` on first
 * use; it is dropped at sign-out, when the console goes.
 */
export function useConsoleMemory<T>(key: string, create: () => T): T {
  const shared = useContext(SessionContext).memory;
  // Without a signed-in console (a view drawn alone) each caller keeps its own.
  const own = useRef<Map<string, unknown> | null>(null);
  const memory = shared ?? (own.current ??= new Map());
  if (!memory.has(key)) memory.set(key, create());
  return memory.get(key) as T;
}

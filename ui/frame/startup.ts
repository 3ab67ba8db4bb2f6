// The sign-in state rules of the root: reading "/api/auth/me" and the start-up check.
import { isRecord } from '../runtime/records';
import { readPermissions, readStatuses, type InactivityStatus, type Permissions } from '../runtime/permissions';

export interface MeAnswer {
  username: string | null;
  permissions: Permissions | null;
  statuses: InactivityStatus[] | null;
}

/** The parts of "/api/auth/me" that the console uses; a missing or malformed part is null. */
export function readMe(answer: unknown): MeAnswer {
  const record = isRecord(answer) ? answer : {};
  return {
    username: typeof record.username === 'string' ? record.username : null,
    permissions: readPermissions(record.permissions),
    statuses: readStatuses(record.statuses),
  };
}

export interface StartupCalls {
  hasConnection: () => Promise<boolean>;
  hasValidToken: () => Promise<boolean>;
  me: () => Promise<unknown>;
  logout: () => Promise<unknown>;
}

export type StartupOutcome =
  | { screen: 'firstlaunch' }
  | { screen: 'login' }
  | { screen: 'dashboard'; username: string; permissions: Permissions; statuses: InactivityStatus[] | null };

/** Decides the first screen: the chooser, the sign-in screen or the signed-in console. */
export async function startupCheck(calls: StartupCalls): Promise<StartupOutcome> {
  try {
    if (!(await calls.hasConnection())) return { screen: 'firstlaunch' };
    if (!(await calls.hasValidToken().catch(() => false))) return { screen: 'login' };
    const me = readMe(await calls.me().catch(() => null));
    if (me.username !== null && me.permissions) {
      return { screen: 'dashboard', username: me.username, permissions: me.permissions, statuses: me.statuses };
    }
    await calls.logout().catch(() => undefined);
    return { screen: 'login' };
  } catch {
    return { screen: 'login' };
  }
}

// The start-up check of the root: which screen the console opens on.
import { isMissingPinError } from '../runtime/api';
import type { InactivityStatus, Permissions } from '../runtime/permissions';
import { readMe } from '../runtime/server/auth';

export interface StartupCalls {
  hasConnection: () => Promise<boolean>;
  connectionLoadError: () => Promise<string | null>;
  hasValidToken: () => Promise<boolean>;
  me: () => Promise<unknown>;
  logout: () => Promise<unknown>;
}

export type StartupOutcome =
  | { screen: 'firstlaunch'; loadError: string | null }
  | { screen: 'login' }
  | { screen: 'dashboard'; username: string; permissions: Permissions; statuses: InactivityStatus[] | null };

/** Decides the first screen: the chooser, the sign-in screen or the signed-in console. */
export async function startupCheck(calls: StartupCalls): Promise<StartupOutcome> {
  try {
    if (!(await calls.hasConnection())) {
      // A saved connection that could not be opened: the chooser says why.
      return { screen: 'firstlaunch', loadError: await calls.connectionLoadError().catch(() => null) };
    }
    if (!(await calls.hasValidToken().catch(() => false))) return { screen: 'login' };
    let pinMissing = false;
    const me = readMe(
      await calls.me().catch((error: unknown) => {
        pinMissing = isMissingPinError(error);
        return null;
      }),
    );
    if (me.username !== null && me.permissions) {
      return { screen: 'dashboard', username: me.username, permissions: me.permissions, statuses: me.statuses };
    }
    // Signing out would let the next sign-in trust whichever server answers;
    // the sign-in screen leads to the certificate check instead.
    if (pinMissing) return { screen: 'login' };
    await calls.logout().catch(() => undefined);
    return { screen: 'login' };
  } catch {
    return { screen: 'login' };
  }
}

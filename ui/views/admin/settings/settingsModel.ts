// The settings page's loading: every independent answer is asked for at once, and
// the answers are taken into the page in one fixed order once all have settled, so
// the page shows what loading them one after another would show, only sooner.
// Each failure is ignored on its own and leaves that part at its defaults.
import { serverWords } from '../../../runtime/api';
import { invokeCommand } from '../../../runtime/bridge';
import type { InactivityStatus } from '../../../runtime/permissions';
import { loadAdmins, type AdminRecord } from '../../../runtime/server/admins';
import { loadGroups, type GroupRecord } from '../../../runtime/server/groups';
import { loadHealth, type Health } from '../../../runtime/server/health';
import { loadSettings } from '../../../runtime/server/settings';
import {
  loadForecast,
  loadStorageConfig,
  loadStorageUsage,
  type ScreenshotForecast,
  type StorageConfig,
  type StorageUsage,
} from '../../../runtime/server/storage';
import { loadAllUsers, type UserRecord } from '../../../runtime/server/users';
import { applyServerSettings, saveBody, type GeneralValues } from './general/generalModel';

export interface Connection {
  url: string;
  port: string;
}

export interface PageLoad {
  settings: Map<string, string> | null;
  storage: StorageConfig | null;
  connection: { server_url: string; server_port: number } | null;
  health: Health | null;
  admins: AdminRecord[] | null;
  forecast: ScreenshotForecast | null;
  usage: StorageUsage | null;
  users: UserRecord[] | null;
  groups: GroupRecord[] | null;
  fingerprint: string | null;
  /** Why the page's own settings did not load, when they did not. */
  problem: string | null;
}

const settled = <T>(promise: Promise<T>): Promise<T | null> =>
  promise.then(
    (value) => value,
    () => null,
  );

export async function loadSettingsPage(): Promise<PageLoad> {
  let problem: string | null = null;
  const [settings, storage, connection, health, admins, forecast, usage, users, groups, fingerprint] = await Promise.all([
    settled(
      loadSettings().catch((error: unknown) => {
        problem = serverWords(error);
        throw error;
      }),
    ),
    settled(loadStorageConfig()),
    settled(invokeCommand('get_connection_info')),
    settled(loadHealth()),
    settled(loadAdmins()),
    settled(loadForecast()),
    settled(loadStorageUsage()),
    settled(loadAllUsers({ includeDismissed: true })),
    settled(loadGroups()),
    settled(invokeCommand('get_pin_fingerprint')),
  ]);
  return { settings, storage, connection, health, admins, forecast, usage, users, groups, fingerprint, problem };
}

export interface PageValues {
  values: GeneralValues;
  statuses: readonly InactivityStatus[];
  storage: StorageConfig;
  connection: Connection;
}

/** The loaded answers over the page's current values, in the order the page lists them. */
export function applyPageLoad(current: PageValues, load: PageLoad): PageValues {
  let { values, statuses, storage, connection } = current;
  if (load.settings) ({ values, statuses } = applyServerSettings(values, statuses, load.settings));
  if (load.storage) {
    storage = load.storage;
    values = { ...values, screenshot_storage: load.storage.backend };
  }
  if (load.connection) {
    const { server_url: url, server_port: port } = load.connection;
    connection = {
      url: typeof url === 'string' && url !== '' ? url : connection.url,
      port: typeof port === 'number' && port > 0 ? String(port) : connection.port,
    };
  }
  return { values, statuses, storage, connection };
}

export const emptyPageLoad: PageLoad = {
  settings: null,
  storage: null,
  connection: null,
  health: null,
  admins: null,
  forecast: null,
  usage: null,
  users: null,
  groups: null,
  fingerprint: null,
  problem: null,
};

/** Whether "Save Changes" would store anything other than what `stored` holds. */
export const unsavedChanges = (stored: PageValues, shown: PageValues): boolean =>
  stored !== shown && JSON.stringify(saveBody(stored.values, stored.statuses)) !== JSON.stringify(saveBody(shown.values, shown.statuses));

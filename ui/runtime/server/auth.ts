// The signed-in admin as the server sees it ("/api/auth/me").
import { apiGet, apiPost } from '../api';
import { readPermissions, readStatuses, type InactivityStatus, type Permissions } from '../permissions';
import { isRecord } from '../records';

export interface MeAnswer {
  username: string | null;
  permissions: Permissions | null;
  statuses: InactivityStatus[] | null;
}

/** The parts of the answer that the console uses; a missing or malformed part is null. */
export function readMe(answer: unknown): MeAnswer {
  const record = isRecord(answer) ? answer : {};
  return {
    username: typeof record.username === 'string' ? record.username : null,
    permissions: readPermissions(record.permissions),
    statuses: readStatuses(record.statuses),
  };
}

/** The raw answer, for callers that decide themselves how a failure counts. */
export const fetchMe = (): Promise<unknown> => apiGet('/api/auth/me');

export const loadMe = (): Promise<MeAnswer> => fetchMe().then(readMe);

/** Exchanges a recovery key for a reset token; an answer without one gives the empty text. */
export function requestPasswordReset(recoveryKey: string): Promise<string> {
  return apiPost('/api/auth/recovery', { recovery_key: recoveryKey }).then((answer) =>
    isRecord(answer) && typeof answer.reset_token === 'string' ? answer.reset_token : '',
  );
}

export const resetPassword = (resetToken: string, newPassword: string): Promise<unknown> =>
  apiPost('/api/auth/reset-password', { reset_token: resetToken, new_password: newPassword });

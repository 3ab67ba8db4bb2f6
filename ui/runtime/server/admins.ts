// Administrator accounts ("/api/admins…"), the recovery key and the emergency wipe.
import { apiGet, apiPost } from '../api';
import { isRecord } from '../records';
import { readPermissions, type Permissions } from '../permissions';
import { numberOf, requireList, textOf, type Item } from './read';

export type AdminRole = 'super' | 'limited';

/** An access policy: the permissions record without its role. */
export type AccessPolicy = Omit<Permissions, 'role'>;

export interface AdminRecord {
  id: string;
  username: string;
  role: AdminRole;
  createdAt: string;
  /** The stored policy; null for a super admin or one without a policy. */
  policy: AccessPolicy | null;
}

export function readAdmin(item: Item): AdminRecord {
  const role = item.role === 'super' ? 'super' : 'limited';
  const stored = isRecord(item.permissions) && Object.keys(item.permissions).length > 0 ? readPermissions(item.permissions) : null;
  const policy = stored && { pages: stored.pages, groups: stored.groups, excluded_users: stored.excluded_users, actions: stored.actions };
  return { id: textOf(item.id), username: textOf(item.username), role, createdAt: textOf(item.created_at), policy };
}

export const readAdmins = (answer: unknown): AdminRecord[] => requireList(answer, 'admins', readAdmin);

export const loadAdmins = (): Promise<AdminRecord[]> => apiGet('/api/admins').then(readAdmins);

export interface CreatedAdmin {
  password: string;
  connectionKey: string;
}

/** The policy is sent for a limited admin only; a super admin gets an empty object. */
const policyBody = (role: AdminRole, policy: AccessPolicy) => (role === 'limited' ? policy : {});

export function createAdmin(username: string, password: string, role: AdminRole, policy: AccessPolicy): Promise<CreatedAdmin> {
  return apiPost('/api/admins/create', { username, password, role, permissions: policyBody(role, policy) }).then((answer) => ({
    password: isRecord(answer) ? textOf(answer.password) : '',
    connectionKey: isRecord(answer) ? textOf(answer.connection_key) : '',
  }));
}

export const updateAdmin = (adminId: string, role: AdminRole, policy: AccessPolicy): Promise<unknown> =>
  apiPost('/api/admins/update', { admin_id: adminId, role, permissions: policyBody(role, policy) });

export const changeAdminPassword = (adminId: string, newPassword: string): Promise<unknown> =>
  apiPost('/api/admins/password', { admin_id: adminId, new_password: newPassword });

export const deleteAdmin = (adminId: string): Promise<unknown> => apiPost('/api/admins/delete', { admin_id: adminId });

export function regenerateRecoveryKey(): Promise<string> {
  return apiPost('/api/auth/recovery/regenerate', {}).then((answer) => {
    const key = isRecord(answer) ? textOf(answer.recovery_key) : '';
    if (!key) throw new Error('unexpected answer: no recovery key');
    return key;
  });
}

/** Deletes every monitoring record; answers how many files went with them. */
export const wipeServer = (recoveryKey: string): Promise<number> =>
  apiPost('/api/system/wipe', { recovery_key: recoveryKey }).then((answer) => (isRecord(answer) ? numberOf(answer.files_deleted) : 0));

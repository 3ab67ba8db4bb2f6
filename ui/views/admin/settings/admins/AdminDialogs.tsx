// The dialogs of the administrator accounts: create (with its one-time result),
// edit policy and change password.
import { useState } from 'react';
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { Dialog } from '../../../../runtime/controls/Dialog';
import {
  changeAdminPassword,
  createAdmin,
  updateAdmin,
  type AdminRecord,
  type AdminRole,
  type CreatedAdmin,
} from '../../../../runtime/server/admins';
import type { GroupRecord } from '../../../../runtime/server/groups';
import type { UserRecord } from '../../../../runtime/server/users';
import { newPolicy, newTempPassword, policyToEdit, tempPasswordProblem } from './adminsModel';
import { PolicyEditor } from './PolicyEditor';
import { Button } from '../../../../runtime/controls/Button';

interface Lists {
  groups: readonly GroupRecord[];
  users: readonly UserRecord[];
}

function RoleCards({ role, onRole, hints }: { role: AdminRole; onRole: (role: AdminRole) => void; hints: [string, string] }) {
  return (
    <div className="settings-cards">
      {(['limited', 'super'] as const).map((value, index) => (
        <button key={value} type="button" className={`settings-card ${role === value ? 'is-active' : ''}`} onClick={() => onRole(value)} data-testid={`admin-role-${value}`}>
          <strong>{value === 'super' ? 'Super' : 'Limited'}</strong>
          <span>{hints[index]}</span>
        </button>
      ))}
    </div>
  );
}

/** Create, then the credentials shown once; closing either reloads the list. */
export function CreateAdminDialog({ groups, users, onClose }: Lists & { onClose: (created: boolean) => void }) {
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState(() => newTempPassword());
  const [role, setRole] = useState<AdminRole>('limited');
  const [policy, setPolicy] = useState(newPolicy);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [created, setCreated] = useState<CreatedAdmin | null>(null);

  const create = async () => {
    if (tempPasswordProblem(password)) return setError('Password must be at least 8 characters');
    setBusy(true);
    setError('');
    try {
      setCreated(await createAdmin(username, password, role, policy));
    } catch (failure) {
      setError(serverWords(failure));
    }
    setBusy(false);
  };

  if (created) {
    const select = (event: { currentTarget: HTMLInputElement | HTMLTextAreaElement }) => event.currentTarget.select();
    return (
      <Dialog title="Admin created" size="sm" onClose={() => onClose(true)} testId="admin-created" footer={
        <Button variant="primary" onClick={() => onClose(true)} testId="admin-created-done">Done</Button>
      }>
        <p className="settings-note">Share these credentials with the new admin. The connection key is used for first-time setup.</p>
        <label className="field">
          <span className="field__label">Username</span>
          <input className="input" readOnly value={username || '(will be set on first login)'} data-testid="admin-created-username" />
        </label>
        <label className="field">
          <span className="field__label">Temporary password</span>
          <input className="input input--mono" readOnly value={created.password} onFocus={select} data-testid="admin-created-password" />
        </label>
        <label className="field">
          <span className="field__label">Connection key</span>
          <textarea className="input input--mono" readOnly rows={3} value={created.connectionKey} onFocus={select} data-testid="admin-created-key" />
        </label>
      </Dialog>
    );
  }

  return (
    <Dialog title="Create admin" size="lg" onClose={() => onClose(false)} dismissible={!busy} closeButton testId="admin-create" footer={
      <>
        <Button variant="secondary" disabled={busy} onClick={() => onClose(false)}>Cancel</Button>
        <Button variant="primary" disabled={busy} onClick={create} testId="admin-create-submit">{busy ? 'Creating...' : 'Create'}</Button>
      </>
    }>
      <label className="field">
        <span className="field__label">Username (optional)</span>
        <input className="input" value={username} maxLength={64} placeholder="leave empty for auto" onChange={(event) => setUsername(event.target.value)} data-testid="admin-create-username" />
      </label>
      <label className="field">
        <span className="field__label">Temp password</span>
        <div className="field-row">
          <input className="input input--mono field--grow" value={password} maxLength={128} onChange={(event) => setPassword(event.target.value)} data-testid="admin-create-password" />
          <Button variant="secondary" title="New password" onClick={() => setPassword(newTempPassword())} testId="admin-create-regenerate">⟳</Button>
        </div>
      </label>
      <span className="field__label">Role</span>
      <RoleCards role={role} onRole={setRole} hints={['Access controlled by policy below', 'Full access, can manage other admins']} />
      {role === 'limited' && <PolicyEditor policy={policy} onChange={setPolicy} groups={groups} users={users} />}
      {error && <p className="form-message form-message--error" data-testid="admin-create-error">{error}</p>}
    </Dialog>
  );
}

export function EditAdminDialog({ admin, groups, users, onClose }: Lists & { admin: AdminRecord; onClose: (saved: boolean) => void }) {
  const [role, setRole] = useState<AdminRole>(admin.role);
  const [policy, setPolicy] = useState(() => policyToEdit(admin));
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const save = async () => {
    setBusy(true);
    setError('');
    try {
      await updateAdmin(admin.id, role, policy);
      onClose(true);
    } catch (failure) {
      setError(serverWords(failure));
      setBusy(false);
    }
  };
  return (
    <Dialog title={`Edit policy — ${admin.username}`} size="lg" onClose={() => onClose(false)} dismissible={!busy} closeButton testId="admin-edit" footer={
      <>
        <Button variant="secondary" disabled={busy} onClick={() => onClose(false)}>Cancel</Button>
        <Button variant="primary" disabled={busy} onClick={save} testId="admin-edit-save">{busy ? 'Saving...' : 'Save'}</Button>
      </>
    }>
      <span className="field__label">Role</span>
      <RoleCards role={role} onRole={setRole} hints={['Policy-based access', 'Full access']} />
      {role === 'limited' && <PolicyEditor policy={policy} onChange={setPolicy} groups={groups} users={users} />}
      {error && <p className="form-message form-message--error" data-testid="admin-edit-error">{error}</p>}
    </Dialog>
  );
}

/** A failed change stays open and shows the server's words. */
export function PasswordDialog({ admin, onClose }: { admin: AdminRecord; onClose: () => void }) {
  const { t } = useI18n();
  const [password, setPassword] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const update = async () => {
    if (password.trim() === '') return;
    setBusy(true);
    setError('');
    try {
      await changeAdminPassword(admin.id, password);
      setPassword('');
      onClose();
    } catch (failure) {
      setError(serverWords(failure));
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('settings.changePwd.title')} size="sm" onClose={onClose} dismissible={!busy} closeButton testId="admin-password" footer={
      <>
        <Button variant="secondary" disabled={busy} onClick={onClose}>{t('settings.changePwd.cancel')}</Button>
        <Button variant="primary" disabled={busy || password.trim() === ''} onClick={update} testId="admin-password-save">{t('settings.changePwd.save')}</Button>
      </>
    }>
      <label className="field">
        <span className="field__label">{t('settings.changePwd.newLabel')}</span>
        <input className="input" type="password" autoComplete="new-password" data-autofocus value={password} maxLength={128} placeholder={t('settings.changePwd.newPlaceholder')} onChange={(event) => setPassword(event.target.value)} data-testid="admin-password-input" />
      </label>
      {error && <p className="form-message form-message--error" data-testid="admin-password-error">{error}</p>}
    </Dialog>
  );
}

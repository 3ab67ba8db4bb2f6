// The dialogs of the administrator accounts: create (with its one-time result),
// edit policy and change password.
import { useState } from 'react';
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { Button } from '../../../../runtime/controls/Button';
import { Dialog } from '../../../../runtime/controls/Dialog';
import { EditorDialog } from '../../../../runtime/controls/EditorDialog';
import { Field } from '../../../../runtime/controls/Field';
import { RadioGroup } from '../../../../runtime/controls/RadioGroup';
import { TextArea, TextInput } from '../../../../runtime/controls/TextInput';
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

interface Lists {
  groups: readonly GroupRecord[];
  users: readonly UserRecord[];
}

function RoleCards({ role, onRole, hints }: { role: AdminRole; onRole: (role: AdminRole) => void; hints: [string, string] }) {
  return (
    <Field label="Role">
      <RadioGroup
        look="cards"
        label="Role"
        options={(['limited', 'super'] as const).map((value, index) => ({
          value,
          label: value === 'super' ? 'Super' : 'Limited',
          description: hints[index],
          testId: `admin-role-${value}`,
        }))}
        value={role}
        onChange={onRole}
      />
    </Field>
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
      <Dialog
        title="Admin created"
        size="sm"
        onClose={() => onClose(true)}
        testId="admin-created"
        footer={
          <Button variant="primary" onClick={() => onClose(true)} testId="admin-created-done">
            Done
          </Button>
        }
      >
        <p className="settings-note">Share these credentials with the new admin. The connection key is used for first-time setup.</p>
        <div className="form-stack">
          <Field label="Username">
            <TextInput readOnly value={username || '(will be set on first login)'} testId="admin-created-username" />
          </Field>
          <Field label="Temporary password">
            <TextInput mono readOnly value={created.password} onFocus={select} testId="admin-created-password" />
          </Field>
          <Field label="Connection key">
            <TextArea mono readOnly rows={3} value={created.connectionKey} onFocus={select} testId="admin-created-key" />
          </Field>
        </div>
      </Dialog>
    );
  }

  return (
    <EditorDialog
      title="Create admin"
      onClose={() => onClose(false)}
      onSave={create}
      busy={busy}
      cancelLabel="Cancel"
      saveLabel={busy ? 'Creating...' : 'Create'}
      testId="admin-create"
      saveTestId="admin-create-submit"
    >
      <Field label="Username (optional)">
        <TextInput
          value={username}
          maxLength={64}
          placeholder="leave empty for auto"
          onChange={setUsername}
          testId="admin-create-username"
        />
      </Field>
      <Field label="Temp password">
        <div className="field-row">
          <TextInput mono className="field--grow" value={password} maxLength={128} onChange={setPassword} testId="admin-create-password" />
          <Button
            variant="secondary"
            title="New password"
            aria-label="New password"
            onClick={() => setPassword(newTempPassword())}
            testId="admin-create-regenerate"
          >
            ⟳
          </Button>
        </div>
      </Field>
      <RoleCards role={role} onRole={setRole} hints={['Access controlled by policy below', 'Full access, can manage other admins']} />
      {role === 'limited' && <PolicyEditor policy={policy} onChange={setPolicy} groups={groups} users={users} />}
      {error && (
        <p className="form-message form-message--error" role="alert" data-testid="admin-create-error">
          {error}
        </p>
      )}
    </EditorDialog>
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
    <EditorDialog
      title={`Edit policy — ${admin.username}`}
      onClose={() => onClose(false)}
      onSave={save}
      busy={busy}
      cancelLabel="Cancel"
      saveLabel={busy ? 'Saving...' : 'Save'}
      testId="admin-edit"
    >
      <RoleCards role={role} onRole={setRole} hints={['Policy-based access', 'Full access']} />
      {role === 'limited' && <PolicyEditor policy={policy} onChange={setPolicy} groups={groups} users={users} />}
      {error && (
        <p className="form-message form-message--error" role="alert" data-testid="admin-edit-error">
          {error}
        </p>
      )}
    </EditorDialog>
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
    <EditorDialog
      title={t('settings.changePwd.title')}
      size="sm"
      onClose={onClose}
      onSave={update}
      canSave={password.trim() !== ''}
      busy={busy}
      cancelLabel={t('settings.changePwd.cancel')}
      saveLabel={t('settings.changePwd.save')}
      testId="admin-password"
    >
      <Field label={t('settings.changePwd.newLabel')}>
        <TextInput
          type="password"
          autoComplete="new-password"
          autoFocusInDialog
          value={password}
          maxLength={128}
          placeholder={t('settings.changePwd.newPlaceholder')}
          onChange={setPassword}
          testId="admin-password-input"
        />
      </Field>
      {error && (
        <p className="form-message form-message--error" role="alert" data-testid="admin-password-error">
          {error}
        </p>
      )}
    </EditorDialog>
  );
}

// Admin accounts: the list, its dialogs and, for super admins, the recovery key.
import { useState } from 'react';
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { copyText } from '../../../../runtime/clipboard';
import { ConfirmDialog } from '../../../../runtime/controls/ConfirmDialog';
import { DataTable, type Column } from '../../../../runtime/controls/DataTable';
import { Dialog } from '../../../../runtime/controls/Dialog';
import { notify } from '../../../../runtime/controls/notices';
import { Panel } from '../../../../runtime/controls/Panel';
import { deleteAdmin, regenerateRecoveryKey, type AdminRecord } from '../../../../runtime/server/admins';
import type { GroupRecord } from '../../../../runtime/server/groups';
import type { UserRecord } from '../../../../runtime/server/users';
import { useFlash } from '../fields';
import { CreateAdminDialog, EditAdminDialog, PasswordDialog } from './AdminDialogs';
import './Admins.css';
import { Button } from '../../../../runtime/controls/Button';

type Open =
  | { kind: 'create' }
  | { kind: 'edit' | 'password' | 'delete'; admin: AdminRecord }
  | { kind: 'regenerate' }
  | { kind: 'recovery'; key: string }
  | null;

interface AdminsProps {
  admins: readonly AdminRecord[];
  onReload: () => void;
  onRemoved: (id: string) => void;
  isSuper: boolean;
  groups: readonly GroupRecord[];
  users: readonly UserRecord[];
}

export function AdminsSection({ admins, onReload, onRemoved, isSuper, groups, users }: AdminsProps) {
  const { t } = useI18n();
  // One dialog at a time; a secret shown once lives only in this state and goes when it closes.
  const [open, setOpen] = useState<Open>(null);
  const [busy, setBusy] = useState(false);
  const [copied, setCopied] = useFlash(false, 2000);

  const remove = async (admin: AdminRecord) => {
    setBusy(true);
    try {
      await deleteAdmin(admin.id);
      onRemoved(admin.id);
    } catch (error) {
      notify({ kind: 'error', text: t('settings.admins.deleteFailed', { err: serverWords(error) }) });
    }
    setBusy(false);
    setOpen(null);
  };

  const regenerate = async () => {
    setBusy(true);
    try {
      setOpen({ kind: 'recovery', key: await regenerateRecoveryKey() });
    } catch (error) {
      notify({ kind: 'error', text: t('settings.recovery.failed', { err: serverWords(error) }) });
      setOpen(null);
    }
    setBusy(false);
  };

  const columns: Column<AdminRecord>[] = [
    {
      key: 'username',
      header: t('settings.admins.col.username'),
      render: (admin) => (
        <span className="admins-name">
          <span className="admins-avatar">{admin.username.charAt(0).toUpperCase()}</span>
          {admin.username}
        </span>
      ),
    },
    {
      key: 'role',
      header: t('settings.admins.col.role'),
      render: (admin) => (
        <span className={`settings-badge ${admin.role === 'super' ? 'is-accent' : ''}`}>
          {t(admin.role === 'super' ? 'settings.admins.role.super' : 'settings.admins.role.limited')}
        </span>
      ),
    },
    { key: 'created', header: t('settings.admins.col.created'), render: (admin) => admin.createdAt },
    {
      key: 'actions',
      header: t('settings.admins.col.actions'),
      width: '46%',
      render: (admin) => (
        <span className="settings-actions" data-testid={`admin-actions-${admin.username}`}>
          <Button variant="secondary" size="small" onClick={() => setOpen({ kind: 'edit', admin })} testId="admin-edit-open">
            {t('settings.admins.action.editPolicy')}
          </Button>
          <Button variant="secondary" size="small" onClick={() => setOpen({ kind: 'password', admin })} testId="admin-password-open">
            {t('settings.admins.action.changePassword')}
          </Button>
          <Button variant="danger" size="small" onClick={() => setOpen({ kind: 'delete', admin })} testId="admin-delete-open">
            {t('settings.admins.action.delete')}
          </Button>
        </span>
      ),
    },
  ];

  const closeAndReload = (changed: boolean) => {
    setOpen(null);
    if (changed) onReload();
  };

  return (
    <Panel
      title={t('settings.section.adminAccounts')}
      badge={
        <Button variant="primary" size="small" onClick={() => setOpen({ kind: 'create' })} testId="admin-create-open">
          {t('settings.admins.create')}
        </Button>
      }
      testId="settings-admins"
    >
      <DataTable
        className="admins-table"
        columns={columns}
        rows={admins}
        rowKey={(admin) => admin.id}
        empty={t('settings.admins.loading')}
        testId="admins-table"
      />
      {isSuper && (
        <div className="storage-box" data-testid="recovery-box">
          <strong>{t('settings.admins.recoveryTitle')}</strong>
          <p className="settings-note">{t('settings.admins.recoveryDesc')}</p>
          <Button
            variant="secondary"
            className="settings-start"
            onClick={() => setOpen({ kind: 'regenerate' })}
            testId="recovery-regenerate"
          >
            {t('settings.admins.regenerateRecovery')}
          </Button>
        </div>
      )}

      {open?.kind === 'create' && <CreateAdminDialog groups={groups} users={users} onClose={closeAndReload} />}
      {open?.kind === 'edit' && <EditAdminDialog admin={open.admin} groups={groups} users={users} onClose={closeAndReload} />}
      {open?.kind === 'password' && <PasswordDialog admin={open.admin} onClose={() => setOpen(null)} />}
      {open?.kind === 'delete' && (
        <ConfirmDialog
          title={t('settings.admins.confirmDelete.title')}
          message={t('settings.admins.confirmDelete.message', { username: open.admin.username })}
          confirmLabel={t('settings.admins.confirmDelete.confirm')}
          cancelLabel={t('common.cancel')}
          danger
          busy={busy}
          onConfirm={() => remove(open.admin)}
          onCancel={() => setOpen(null)}
          testId="admin-delete"
        />
      )}
      {open?.kind === 'regenerate' && (
        <ConfirmDialog
          title={t('settings.recovery.confirmTitle')}
          message={t('settings.recovery.confirmMessage')}
          confirmLabel={t('settings.admins.regenerateRecovery')}
          cancelLabel={t('common.cancel')}
          busy={busy}
          onConfirm={regenerate}
          onCancel={() => setOpen(null)}
          testId="recovery-confirm"
        />
      )}
      {open?.kind === 'recovery' && (
        <Dialog
          title={t('settings.recovery.modalTitle')}
          size="sm"
          onClose={() => setOpen(null)}
          testId="recovery-dialog"
          footer={
            <Button variant="primary" onClick={() => setOpen(null)} testId="recovery-done">
              {t('settings.recovery.saved')}
            </Button>
          }
        >
          <p className="form-message form-message--error">{t('settings.recovery.modalWarning')}</p>
          <div className="field-row">
            <span className="field__label field--grow">{t('settings.recovery.keyLabel')}</span>
            <Button
              variant="secondary"
              size="small"
              onClick={() =>
                copyText(open.key).then(
                  () => setCopied(true),
                  () => undefined,
                )
              }
              testId="recovery-copy"
            >
              {t(copied ? 'settings.recovery.copied' : 'settings.recovery.copy')}
            </Button>
          </div>
          <code className="settings-secret" data-testid="recovery-key">
            {open.key}
          </code>
        </Dialog>
      )}
    </Panel>
  );
}

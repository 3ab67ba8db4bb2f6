// One monitored user: presence, names, machine details and the actions allowed.
import type { ReactNode } from 'react';
import { useI18n } from '../../../i18n';
import { Select } from '../../../runtime/controls/Select';
import { formatServerDateTime } from '../../../runtime/dates';
import { CheckIcon, CloseIcon, PencilIcon, RestoreIcon, TrashIcon } from '../../../runtime/icons';
import { userName, type UserRecord } from '../../../runtime/server/users';
import { registeredDate, type GroupName } from './usersModel';
import { IconButton } from '../../../runtime/controls/IconButton';
import { TextInput } from '../../../runtime/controls/TextInput';

export interface UserEdit {
  id: string;
  name: string;
  /** "" for unassigned. */
  groupId: string;
}

interface UserCardProps {
  user: UserRecord;
  groupName: string | undefined;
  groups: readonly GroupName[];
  edit: UserEdit | null;
  canEdit: boolean;
  canDismiss: boolean;
  onEdit: () => void;
  onEditChange: (edit: UserEdit) => void;
  onSave: () => void;
  onCancel: () => void;
  onDismiss: () => void;
  onRestore: () => void;
}

function Action({ label, onClick, tone, testId, children }: { label: string; onClick: () => void; tone?: 'danger' | 'safe'; testId: string; children: ReactNode }) {
  return (
    <IconButton framed label={label} tone={tone} onClick={onClick} testId={testId}>
      {children}
    </IconButton>
  );
}

export function UserCard({ user, groupName, groups, edit, canEdit, canDismiss, onEdit, onEditChange, onSave, onCancel, onDismiss, onRestore }: UserCardProps) {
  const { t } = useI18n();
  const name = userName(user);
  const detail = (label: string, value: ReactNode) => (
    <div className="users-detail">
      <span className="users-detail__label">{label}</span>
      <span className="users-detail__value">{value}</span>
    </div>
  );

  return (
    <div className={`users-card ${user.dismissed ? 'is-dismissed' : ''}`} data-testid="user-card" data-user-id={user.id}>
      <div className="users-card__head">
        <div className="users-avatar">
          {name.charAt(0).toUpperCase()}
          <span className={`users-avatar__dot ${user.online ? 'is-online' : ''}`} />
        </div>
        <div className="users-card__names">
          {edit ? (
            <div className="users-edit">
              <TextInput
                className="users-edit__name"
                value={edit.name}
                maxLength={200}
                autoFocus
                aria-label={t('users.sortBy.name')}
                onChange={(name) => onEditChange({ ...edit, name })}
                onKeyDown={(event) => {
                  if (event.key === 'Enter') onSave();
                  if (event.key === 'Escape') onCancel();
                }}
                testId="user-edit-name"
              />
              <Select
                size="sm"
                value={edit.groupId}
                onChange={(groupId) => onEditChange({ ...edit, groupId })}
                options={[{ value: '', label: t('users.unassigned') }, ...groups.map((group) => ({ value: group.id, label: group.name }))]}
                testId="user-edit-group"
              />
            </div>
          ) : (
            <>
              <span className="users-card__name" data-testid="user-name">
                {name}
              </span>
              <span className="users-card__system">{user.systemName}</span>
            </>
          )}
        </div>
        {user.dismissed && <span className="users-badge">{t('users.badge.dismissed')}</span>}
        <div className="users-card__actions">
          {edit ? (
            <>
              <Action label={t('users.action.save')} onClick={onSave} tone="safe" testId="user-save">
                <CheckIcon size={16} />
              </Action>
              <Action label={t('users.action.cancel')} onClick={onCancel} testId="user-cancel">
                <CloseIcon />
              </Action>
            </>
          ) : (
            <>
              {canEdit && (
                <Action label={t('users.action.edit')} onClick={onEdit} testId="user-edit">
                  <PencilIcon />
                </Action>
              )}
              {canDismiss &&
                (user.dismissed ? (
                  <Action label={t('users.action.restore')} onClick={onRestore} tone="safe" testId="user-restore">
                    <RestoreIcon />
                  </Action>
                ) : (
                  <Action label={t('users.action.dismiss')} onClick={onDismiss} tone="danger" testId="user-dismiss">
                    <TrashIcon size={16} />
                  </Action>
                ))}
            </>
          )}
        </div>
      </div>
      <div className="users-card__details">
        {detail(t('users.detail.server'), user.serverIp)}
        {detail(t('users.detail.hostname'), user.hostname)}
        {detail(t('users.detail.group'), groupName ?? <span className="users-muted">{t('users.unassigned')}</span>)}
        {detail(t('users.detail.client'), `v${user.clientVersion}`)}
        {detail(t('users.detail.os'), user.osInfo)}
        {detail(t('users.detail.lastActive'), formatServerDateTime(user.lastActive))}
        {detail(t('users.detail.registered'), registeredDate(user.registeredAt))}
        {detail(t('users.detail.cpuRam'), `${user.cpuInfo} / ${user.ramInfo}`)}
      </div>
    </div>
  );
}

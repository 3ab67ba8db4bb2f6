// What a user's card and its table row share: the edit fields and the actions.
import type { ReactNode } from 'react';
import { useI18n } from '../../../i18n';
import { IconButton } from '../../../runtime/controls/IconButton';
import { Select } from '../../../runtime/controls/Select';
import { TextInput } from '../../../runtime/controls/TextInput';
import { CheckIcon, CloseIcon, PencilIcon, PersonOffIcon, RestoreIcon } from '../../../runtime/icons';
import type { UserRecord } from '../../../runtime/server/users';
import type { GroupName } from './usersModel';

export interface UserEdit {
  id: string;
  name: string;
  /** "" for unassigned. */
  groupId: string;
}

/** One user as the page draws it, in either view. */
export interface UserViewProps {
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

export type EditProps = Pick<UserViewProps, 'groups' | 'onEditChange' | 'onSave' | 'onCancel'> & { edit: UserEdit };

/** The edited name in a focused text box; Enter saves, Escape cancels. */
export function UserNameField({ edit, onEditChange, onSave, onCancel }: EditProps) {
  const { t } = useI18n();
  return (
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
  );
}

/** The edited group in a small list whose first choice is "Unassigned". */
export function UserGroupField({ edit, groups, onEditChange }: EditProps) {
  const { t } = useI18n();
  return (
    <Select
      size="sm"
      value={edit.groupId}
      onChange={(groupId) => onEditChange({ ...edit, groupId })}
      options={[{ value: '', label: t('users.unassigned') }, ...groups.map((group) => ({ value: group.id, label: group.name }))]}
      testId="user-edit-group"
    />
  );
}

function Action({
  label,
  onClick,
  tone,
  testId,
  children,
}: {
  label: string;
  onClick: () => void;
  tone?: 'danger' | 'safe';
  testId: string;
  children: ReactNode;
}) {
  return (
    <IconButton framed label={label} tone={tone} onClick={onClick} testId={testId}>
      {children}
    </IconButton>
  );
}

/** Save and cancel while editing; otherwise edit, and dismiss or restore, as allowed. */
export function UserActions({ user, edit, canEdit, canDismiss, onEdit, onSave, onCancel, onDismiss, onRestore }: UserViewProps) {
  const { t } = useI18n();
  return (
    <div className="users-actions">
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
                <PersonOffIcon />
              </Action>
            ))}
        </>
      )}
    </div>
  );
}

/** The first letter of the shown name with the presence dot. */
export function UserAvatar({ name, online }: { name: string; online: boolean }) {
  return (
    <div className="users-avatar">
      {name.charAt(0).toUpperCase()}
      <span className={`users-avatar__dot ${online ? 'is-online' : ''}`} />
    </div>
  );
}

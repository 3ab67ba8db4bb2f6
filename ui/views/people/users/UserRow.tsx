// One monitored user as a row of the compact table: the same facts and actions as its card.
import type { CSSProperties } from 'react';
import { useI18n } from '../../../i18n';
import { formatServerDateTime } from '../../../runtime/dates';
import { userName } from '../../../runtime/server/users';
import { UserActions, UserAvatar, UserGroupField, UserNameField, type UserViewProps } from './UserParts';

/** The table's columns in order, as header keys; the row below draws them in the same order. */
export const tableColumns = [
  'users.sortBy.name',
  'users.detail.server',
  'users.detail.hostname',
  'users.detail.group',
  'users.detail.client',
  'users.detail.lastActive',
  'users.column.actions',
] as const;

export function UserRow(props: UserViewProps & { style?: CSSProperties; index: number }) {
  const { user, groupName, edit, style, index } = props;
  const { t } = useI18n();
  const name = userName(user);
  const cell = (text: string, className = '') => (
    <span role="cell" className={`users-row__cell ${className}`} title={text}>
      {text}
    </span>
  );
  return (
    <div
      role="row"
      aria-rowindex={index + 2}
      className={`users-row ${user.dismissed ? 'is-dismissed' : ''}`}
      data-testid="user-row"
      data-user-id={user.id}
      style={style}
    >
      <span role="cell" className="users-row__cell users-row__name">
        <UserAvatar name={name} online={user.online} />
        {edit ? (
          <UserNameField {...props} edit={edit} />
        ) : (
          <>
            <span className="users-card__name" data-testid="user-name" title={name}>
              {name}
            </span>
            {user.dismissed && <span className="users-badge">{t('users.badge.dismissed')}</span>}
          </>
        )}
      </span>
      {cell(user.serverIp)}
      {cell(user.hostname)}
      {edit ? (
        <span role="cell" className="users-row__cell users-row__edit-group">
          <UserGroupField {...props} edit={edit} />
        </span>
      ) : groupName === undefined ? (
        cell(t('users.unassigned'), 'users-muted')
      ) : (
        cell(groupName)
      )}
      {cell(`v${user.clientVersion}`)}
      {cell(formatServerDateTime(user.lastActive))}
      <span role="cell" className="users-row__cell">
        <UserActions {...props} />
      </span>
    </div>
  );
}

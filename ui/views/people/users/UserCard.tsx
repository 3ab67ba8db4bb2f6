// One monitored user: presence, names, machine details and the actions allowed.
import type { CSSProperties, ReactNode } from 'react';
import { useI18n } from '../../../i18n';
import { formatServerDateTime } from '../../../runtime/dates';
import { userName } from '../../../runtime/server/users';
import { UserActions, UserAvatar, UserGroupField, UserNameField, type UserViewProps } from './UserParts';
import { registeredDate } from './usersModel';

export function UserCard(props: UserViewProps & { style?: CSSProperties }) {
  const { user, groupName, edit, style } = props;
  const { t } = useI18n();
  const name = userName(user);
  // A long text (OS, CPU and RAM) or one under a long label (the dates) takes the card's
  // width. Every card has the same height, so the long list can draw only the cards in
  // view: a text that does not fit is cut, with the whole text as its tooltip.
  const detail = (label: string, value: ReactNode, wide = false) => (
    <div className={`users-detail${wide ? ' users-detail--wide' : ''}`}>
      <span className="users-detail__label">{label}</span>
      <span className="users-detail__value" title={typeof value === 'string' ? value : undefined}>
        {value}
      </span>
    </div>
  );

  return (
    <div className={`users-card ${user.dismissed ? 'is-dismissed' : ''}`} data-testid="user-card" data-user-id={user.id} style={style}>
      <div className="users-card__head">
        <UserAvatar name={name} online={user.online} />
        <div className="users-card__names">
          {edit ? (
            <div className="users-edit">
              <UserNameField {...props} edit={edit} />
              <UserGroupField {...props} edit={edit} />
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
        <UserActions {...props} />
      </div>
      <div className="users-card__details">
        {detail(t('users.detail.server'), user.serverIp)}
        {detail(t('users.detail.hostname'), user.hostname)}
        {detail(t('users.detail.group'), groupName ?? <span className="users-muted">{t('users.unassigned')}</span>)}
        {detail(t('users.detail.client'), `v${user.clientVersion}`)}
        {detail(t('users.detail.os'), user.osInfo, true)}
        {detail(t('users.detail.lastActive'), formatServerDateTime(user.lastActive), true)}
        {detail(t('users.detail.registered'), registeredDate(user.registeredAt), true)}
        {detail(t('users.detail.cpuRam'), `${user.cpuInfo} / ${user.ramInfo}`, true)}
      </div>
    </div>
  );
}

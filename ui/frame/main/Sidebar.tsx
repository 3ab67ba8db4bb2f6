import { Fragment } from 'react';
import { useI18n } from '../../i18n';
import { usePermissions } from '../../runtime/session';
import { SignOutIcon } from '../../runtime/icons';
import type { PageId } from '../pages';
import { avatarLetter, visibleGroups } from './navigation';
import './Sidebar.css';

interface SidebarProps {
  username: string;
  page: PageId;
  onNavigate: (page: PageId) => void;
  onSignOut: () => void;
}

/** Navigation filtered by the admin's permissions, the signed-in admin and sign-out. */
export function Sidebar({ username, page, onNavigate, onSignOut }: SidebarProps) {
  const { t } = useI18n();
  const permissions = usePermissions();
  return (
    <aside className="sidebar" data-testid="sidebar">
      <nav className="sidebar__nav">
        {visibleGroups(permissions).map((group, index) => (
          <Fragment key={group.id}>
            {index > 0 && <hr className="sidebar__divider" />}
            <div className="sidebar__group" data-group={group.id}>
              {group.pages.map(({ id, icon: Icon, labelKey }) => (
                <button
                  key={id}
                  type="button"
                  className={`sidebar__item${id === page ? ' is-current' : ''}`}
                  aria-current={id === page ? 'page' : undefined}
                  onClick={() => onNavigate(id)}
                  data-page={id}
                >
                  <Icon />
                  <span>{t(labelKey)}</span>
                </button>
              ))}
            </div>
          </Fragment>
        ))}
      </nav>
      <div className="sidebar__footer">
        <span className="sidebar__avatar" aria-hidden>
          {avatarLetter(username)}
        </span>
        <span className="sidebar__who">
          <span className="sidebar__name" data-testid="sidebar-username">
            {username}
          </span>
          <span className="sidebar__role">{t(permissions.role === 'super' ? 'sidebar.superAdmin' : 'sidebar.administrator')}</span>
        </span>
        <button
          type="button"
          className="sidebar__signout"
          title={t('sidebar.signOut')}
          aria-label={t('sidebar.signOut')}
          onClick={onSignOut}
          data-testid="sidebar-signout"
        >
          <SignOutIcon />
        </button>
      </div>
    </aside>
  );
}

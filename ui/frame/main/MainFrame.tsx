import { AppLogo } from '../../runtime/AppLogo';
import { WindowButtons } from '../../runtime/WindowButtons';
import { usePermissions } from '../../runtime/session';

export interface MainFrameProps {
  username: string;
  /** The page to show; the root has already checked that the admin may see it. */
  page: string;
  onNavigate: (page: string) => void;
  onSignOut: () => void;
}

/** The signed-in console: header with window buttons, the admin and sign-out. */
export function MainFrame({ username, page, onSignOut }: MainFrameProps) {
  const permissions = usePermissions();
  return (
    <div className="main-frame" data-testid="screen-main" data-page={page}>
      <header className="main-header" data-drag-region>
        <div className="main-header__brand">
          <AppLogo size={22} />
          <span className="main-header__name">Korvane X</span>
          <span className="main-header__badge">ADMIN</span>
        </div>
        <div className="main-header__side">
          <span className="main-header__user" data-testid="main-username">
            {username}
            <span className="main-header__role">{permissions.role === 'super' ? 'Super Admin' : 'Administrator'}</span>
          </span>
          <button type="button" className="button button--ghost button--small" onClick={onSignOut} data-testid="main-signout">
            Sign out
          </button>
          <WindowButtons />
        </div>
      </header>
      <main className="main-content" />
    </div>
  );
}

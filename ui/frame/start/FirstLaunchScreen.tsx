import type { ReactNode } from 'react';
import { useI18n } from '../../i18n';
import { AppLogo } from '../../runtime/AppLogo';
import { StartFrame } from './StartFrame';
import { ArrowRightIcon, PadlockIcon, ServerIcon } from '../../runtime/icons';

interface FirstLaunchScreenProps {
  /** Why the saved connection could not be opened, when it could not. */
  loadError?: string | null;
  onInstall: () => void;
  onConnect: () => void;
}

/** The first-launch chooser: install a new server or connect to an existing one. */
export function FirstLaunchScreen({ loadError, onInstall, onConnect }: FirstLaunchScreenProps) {
  const { t } = useI18n();
  return (
    <StartFrame testId="screen-firstlaunch">
      <header className="start-hero">
        <AppLogo size={64} className="start-logo" />
        <h1 className="start-title">Korvane X</h1>
        <p className="start-subtitle">Welcome! Let's get started.</p>
      </header>
      {loadError && (
        <p className="start-error" role="alert" data-testid="firstlaunch-load-error">
          {t('start.savedConnectionUnreadable', { err: loadError })}
        </p>
      )}
      <div className="choice-list">
        <Choice
          icon={<ServerIcon size={22} />}
          title="Install Server"
          description="Deploy Korvane X on a new Debian server via SSH"
          onClick={onInstall}
          testId="firstlaunch-install"
        />
        <Choice
          icon={<PadlockIcon size={22} />}
          title="Connect with Key"
          description="Join an existing server using connection key and password"
          onClick={onConnect}
          testId="firstlaunch-connect"
        />
      </div>
    </StartFrame>
  );
}

interface ChoiceProps {
  icon: ReactNode;
  title: string;
  description: string;
  onClick: () => void;
  testId: string;
}

function Choice({ icon, title, description, onClick, testId }: ChoiceProps) {
  return (
    <button type="button" className="choice" onClick={onClick} data-testid={testId}>
      <span className="choice__icon">{icon}</span>
      <span className="choice__text">
        <span className="choice__title">{title}</span>
        <span className="choice__description">{description}</span>
      </span>
      <span className="choice__arrow">
        <ArrowRightIcon size={18} />
      </span>
    </button>
  );
}

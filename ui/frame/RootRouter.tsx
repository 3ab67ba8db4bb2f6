import { Suspense, useCallback, useEffect, useRef, useState } from 'react';
import { setSessionExpiredHandler } from '../runtime/api';
import { fetchMe, loadMe } from '../runtime/server/auth';
import { invokeCommand } from '../runtime/bridge';
import { startLiveEvents } from '../runtime/live';
import { canSeePage, defaultPermissions, defaultStatuses, type InactivityStatus } from '../runtime/permissions';
import { SessionProvider } from '../runtime/session';
import { MainFrame } from './main/MainFrame';
import { startPageFor, type PageId } from './pages';
import { startupCheck } from './startup';
import { ConnectWithKeyScreen } from './start/ConnectWithKeyScreen';
import { FirstLaunchScreen } from './start/FirstLaunchScreen';
import { LoginScreen } from './start/LoginScreen';
import { lazyNamed } from '../runtime/lazyNamed';

const SetupWizard = lazyNamed(() => import('./setup/SetupWizard'), 'SetupWizard');

type Screen = 'loading' | 'firstlaunch' | 'install' | 'connect' | 'login' | 'dashboard';

/** Decides which screen fills the window and owns the sign-in state. */
export function RootRouter() {
  const [screen, setScreen] = useState<Screen>('loading');
  const [signedIn, setSignedIn] = useState(false);
  const [username, setUsername] = useState('');
  const [page, setPage] = useState<PageId>('dashboard');
  const [permissions, setPermissions] = useState(defaultPermissions);
  const [statuses, setStatuses] = useState<readonly InactivityStatus[]>(defaultStatuses);
  const [loadError, setLoadError] = useState<string | null>(null);
  const started = useRef(false);

  const signOut = useCallback(() => {
    setSignedIn(false);
    setUsername('');
    setPermissions(defaultPermissions);
    setPage('dashboard');
    setScreen('login');
    invokeCommand('logout').catch(() => undefined);
  }, []);

  useEffect(() => {
    setSessionExpiredHandler(signOut);
    return () => setSessionExpiredHandler(null);
  }, [signOut]);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    startupCheck({
      hasConnection: () => invokeCommand('has_connection'),
      connectionLoadError: () => invokeCommand('get_connection_load_error'),
      hasValidToken: () => invokeCommand('has_valid_token'),
      me: fetchMe,
      logout: () => invokeCommand('logout'),
    }).then((outcome) => {
      if (outcome.screen !== 'dashboard') {
        if (outcome.screen === 'firstlaunch') setLoadError(outcome.loadError);
        setScreen(outcome.screen);
        return;
      }
      setUsername(outcome.username);
      setPermissions(outcome.permissions);
      if (outcome.statuses) setStatuses(outcome.statuses);
      setSignedIn(true);
      setPage(startPageFor(outcome.permissions));
      setScreen('dashboard');
      startLiveEvents();
    });
  }, []);

  const completeSignIn = async (name: string) => {
    setUsername(name);
    try {
      const me = await loadMe();
      if (me.permissions) {
        setPermissions(me.permissions);
        setPage(startPageFor(me.permissions));
      }
      if (me.statuses) setStatuses(me.statuses);
    } catch {
      // Default permissions stay in force.
    }
    setSignedIn(true);
    setScreen('dashboard');
    startLiveEvents();
  };

  switch (screen) {
    case 'loading':
      return (
        <div className="loading-screen" data-drag-region data-testid="screen-loading">
          Loading...
        </div>
      );
    case 'firstlaunch':
      return <FirstLaunchScreen loadError={loadError} onInstall={() => setScreen('install')} onConnect={() => setScreen('connect')} />;
    case 'install':
      return (
        <Suspense fallback={null}>
          <SetupWizard onBack={() => setScreen('firstlaunch')} onCompleted={() => setScreen('login')} />
        </Suspense>
      );
    case 'connect':
      return <ConnectWithKeyScreen onBack={() => setScreen('firstlaunch')} onConnected={() => setScreen('login')} />;
  }
  if (!signedIn) return <LoginScreen onSignedIn={completeSignIn} />;
  return (
    <SessionProvider permissions={permissions} statuses={statuses} onStatusesSaved={setStatuses}>
      <MainFrame
        username={username}
        page={canSeePage(permissions, page) ? page : startPageFor(permissions)}
        onNavigate={setPage}
        onSignOut={signOut}
      />
    </SessionProvider>
  );
}

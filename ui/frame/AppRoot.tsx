import { useEffect, useState } from 'react';
import { invokeCommand } from '../runtime/bridge';

type Screen = 'loading' | 'first';

/** Start-up: asks the native side about the saved session, then shows the first screen. */
export function AppRoot() {
  const [screen, setScreen] = useState<Screen>('loading');

  useEffect(() => {
    invokeCommand<boolean>('has_connection')
      .catch(() => false)
      .finally(() => setScreen('first'));
  }, []);

  if (screen === 'loading') {
    return <div className="start-screen">Loading...</div>;
  }
  return (
    <div className="start-screen" data-drag-region>
      <h1>Korvane X Admin</h1>
      <p>Welcome.</p>
    </div>
  );
}

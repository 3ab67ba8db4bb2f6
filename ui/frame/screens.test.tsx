import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { SetupWizard } from './setup/SetupWizard';
import { ConnectWithKeyScreen } from './start/ConnectWithKeyScreen';
import { FirstLaunchScreen } from './start/FirstLaunchScreen';
import { LoginScreen } from './start/LoginScreen';

const none = () => undefined;

// The first drawing of each start screen: its fixed texts and the test ids that
// the end-to-end tests drive. Texts are written as the markup escapes them.
describe.each([
  [
    'first-launch chooser',
    <FirstLaunchScreen onInstall={none} onConnect={none} />,
    [
      'Korvane X',
      'Welcome! Let&#x27;s get started.',
      'Install Server',
      'Deploy Korvane X on a new Debian server via SSH',
      'Connect with Key',
      'Join an existing server using connection key and password',
    ],
    ['screen-firstlaunch', 'firstlaunch-install', 'firstlaunch-connect', 'window-minimize', 'window-close'],
  ],
  [
    'connection form',
    <ConnectWithKeyScreen onBack={none} onConnected={none} />,
    [
      'Connect with Key',
      'Enter the connection key and password provided by your administrator.',
      'Connection Key',
      'KVX-...',
      'Admin password',
      'Back',
      'Connect',
    ],
    ['screen-connect', 'connect-key', 'connect-password', 'connect-back', 'connect-submit'],
  ],
  [
    'sign-in screen',
    <LoginScreen onSignedIn={none} />,
    ['Korvane X', 'Admin Panel', 'Password', 'Sign In', 'Forgot password? Use recovery key'],
    ['screen-login', 'login-subtitle', 'login-password', 'login-submit', 'login-forgot'],
  ],
  [
    'setup wizard',
    <SetupWizard onBack={none} onCompleted={none} />,
    [
      'Install Server',
      'Minimum System Requirements',
      'Debian 12 / Ubuntu 22.04+',
      'Swap will be created automatically if RAM &lt; 4 GB. Recommended: 2+ CPU, 4 GB RAM.',
      'e.g. 185.123.45.67',
      'Private Key (paste content or file path)',
      'or path: ~/.ssh/id_ed25519',
      'Test Connection',
    ],
    [
      'screen-install',
      'wizard-host',
      'wizard-port',
      'wizard-port-increase',
      'wizard-username',
      'wizard-auth-key',
      'wizard-auth-password',
      'wizard-private-key',
      'wizard-back',
      'wizard-test',
      'wizard-install',
    ],
  ],
])('%s', (_, element, texts, testIds) => {
  const html = renderToStaticMarkup(element);
  it.each(texts)('shows %j', (text) => expect(html).toContain(text));
  it.each(testIds)('has data-testid %j', (id) => expect(html).toContain(`data-testid="${id}"`));
});

describe('start screen buttons', () => {
  it('keep Connect, Sign In and both wizard actions disabled while their fields are blank', () => {
    const disabled = (html: string, id: string) => new RegExp(`<button[^>]*disabled=""[^>]*data-testid="${id}"`).test(html);
    expect(disabled(renderToStaticMarkup(<ConnectWithKeyScreen onBack={none} onConnected={none} />), 'connect-submit')).toBe(true);
    expect(disabled(renderToStaticMarkup(<LoginScreen onSignedIn={none} />), 'login-submit')).toBe(true);
    const wizard = renderToStaticMarkup(<SetupWizard onBack={none} onCompleted={none} />);
    expect([disabled(wizard, 'wizard-test'), disabled(wizard, 'wizard-install'), disabled(wizard, 'wizard-back')]).toEqual([
      true,
      true,
      false,
    ]);
  });
});

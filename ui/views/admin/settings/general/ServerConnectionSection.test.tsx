// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../../../i18n';
import { mountPointPerTest } from '../../../../runtime/testing/mountPoint';
import { useFlash } from '../fields';
import { ServerConnectionSection } from './GeneralSections';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());
const mount = mountPointPerTest();

type Outcome = 'connected' | 'disconnected' | null;
let showOutcome: (outcome: Outcome) => void = () => undefined;

/** The section with its outcome held the way the settings page holds it. */
function Section({ testing = false }: { testing?: boolean }) {
  const [tested, setTested] = useFlash<Outcome>(null);
  showOutcome = setTested;
  return (
    <I18nProvider initial="en">
      <ServerConnectionSection
        health={null}
        testing={testing}
        tested={tested}
        onTest={() => undefined}
        connection={{ url: '', port: '8443' }}
        onConnection={() => undefined}
        fingerprint={null}
        onCheckCertificate={() => undefined}
      />
    </I18nProvider>
  );
}

const buttonText = () => mount.box.querySelector('[data-testid="settings-test-connection"]')!.textContent;

describe('the connection test button', () => {
  it('reads "Testing..." while a test runs', () => {
    act(() => mount.root.render(<Section testing />));
    expect(buttonText()).toBe('Testing...');
  });

  it.each([
    ['connected', 'Connected'],
    ['disconnected', 'Disconnected'],
  ] as const)('shows %s for 3 seconds, then its label again', (outcome, text) => {
    act(() => mount.root.render(<Section />));
    expect(buttonText()).toBe('Test Connection');
    act(() => showOutcome(outcome));
    expect(buttonText()).toBe(text);
    act(() => vi.advanceTimersByTime(2999));
    expect(buttonText()).toBe(text);
    act(() => vi.advanceTimersByTime(1));
    expect(buttonText()).toBe('Test Connection');
  });
});

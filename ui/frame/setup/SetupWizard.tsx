import { useEffect, useReducer, useState } from 'react';
import { errorText, failureText } from '../../runtime/api';
import { AppLogo } from '../../runtime/AppLogo';
import { invokeCommand, listen } from '../../runtime/bridge';
import type { ServerValidation } from '../../runtime/commands';
import { StartFrame } from '../start/StartFrame';
import { CompletionView } from './CompletionView';
import { ProgressView } from './ProgressView';
import { WizardForm, type TestState } from './WizardForm';
import { idleRun, initialForm, readInstallProgress, runReducer, sshTarget, wizardView, type SshForm } from './wizardModel';
import './SetupWizard.css';

interface SetupWizardProps {
  onBack: () => void;
  onCompleted: (connectionKey: string) => void;
}

const idleTest: TestState = { testing: false, validating: false, result: null, error: null };

/** Installs a new monitoring server over SSH and hands over its connection key and admin password. */
export function SetupWizard({ onBack, onCompleted }: SetupWizardProps) {
  const [form, setForm] = useState<SshForm>(initialForm);
  const [test, setTest] = useState<TestState>(idleTest);
  const [validation, setValidation] = useState<ServerValidation | null>(null);
  const [run, dispatch] = useReducer(runReducer, idleRun);

  useEffect(() => {
    try {
      return listen<unknown>('install-progress', (payload) => {
        const event = readInstallProgress(payload);
        if (event) dispatch({ type: 'event', event });
      });
    } catch {
      return undefined;
    }
  }, []);

  const testConnection = async () => {
    const target = sshTarget(form);
    setTest({ ...idleTest, testing: true });
    setValidation(null);
    try {
      const result = await invokeCommand('ssh_test_connection', target);
      setTest({ testing: true, validating: true, result, error: null });
      const verdict = await invokeCommand('ssh_validate_server', target);
      setValidation(verdict);
      setTest({ testing: false, validating: false, result, error: null });
    } catch (error) {
      setTest((state) => ({ ...state, testing: false, validating: false, error: failureText(error, 'Connection failed') }));
    }
  };

  const install = async () => {
    dispatch({ type: 'start' });
    try {
      await invokeCommand('install_server', sshTarget(form));
    } catch (error) {
      dispatch({ type: 'startFailed', error: errorText(error) });
    }
  };

  const continueToLogin = async () => {
    await invokeCommand('save_connection', { serverUrl: form.host, serverPort: 8443, connectionKey: run.connectionKey }).catch(
      () => undefined,
    );
    onCompleted(run.connectionKey);
  };

  const view = wizardView(run);

  return (
    <StartFrame testId="screen-install" wide>
      <header className="start-header">
        <AppLogo size={32} />
        <h1 className="start-heading">Install Server</h1>
      </header>
      {view === 'form' && (
        <WizardForm
          form={form}
          onFormChange={setForm}
          test={test}
          validation={validation}
          run={run}
          onDismissFailure={() => dispatch({ type: 'dismissFailure' })}
          onBack={onBack}
          onTest={testConnection}
          onInstall={install}
        />
      )}
      {view === 'progress' && <ProgressView run={run} />}
      {view === 'complete' && (
        <CompletionView connectionKey={run.connectionKey} adminPassword={run.adminPassword} onContinue={continueToLogin} />
      )}
    </StartFrame>
  );
}

import { useEffect, useId, useRef, useState } from 'react';
import { Field } from '../../runtime/controls/Field';
import { NumberInput } from '../../runtime/controls/NumberInput';
import { SegmentedControl, tabPanelProps } from '../../runtime/controls/SegmentedControl';
import { TextArea, TextInput } from '../../runtime/controls/TextInput';
import type { ServerValidation } from '../../runtime/commands';
import { AlertIcon, ArrowLeftIcon, CheckCircleIcon, CrossCircleIcon, InfoIcon, KeyIcon, PadlockIcon } from '../../runtime/icons';
import { LogBox } from './LogBox';
import { canInstall, canTest, validationRows, type AuthMode, type InstallRun, type SshForm } from './wizardModel';
import { BusyButton } from '../../runtime/controls/BusyButton';
import { Button } from '../../runtime/controls/Button';
import { IconButton } from '../../runtime/controls/IconButton';

export interface TestState {
  testing: boolean;
  validating: boolean;
  result: string | null;
  error: string | null;
}

interface WizardFormProps {
  form: SshForm;
  onFormChange: (form: SshForm) => void;
  test: TestState;
  validation: ServerValidation | null;
  run: InstallRun;
  onDismissFailure: () => void;
  onBack: () => void;
  onTest: () => void;
  onInstall: () => void;
}

const keyPlaceholder = '-----BEGIN OPENSSH PRIVATE KEY-----\n...\n-----END OPENSSH PRIVATE KEY-----\n\nor path: ~/.ssh/id_ed25519';

const requirements = [
  ['CPU', '2 cores'],
  ['RAM', '2 GB'],
  ['Disk', '20 GB'],
  ['OS', 'Debian 12 / Ubuntu 22.04+'],
] as const;

/** The SSH form with its requirements box, test results and validation panel. */
export function WizardForm({ form, onFormChange, test, validation, run, onDismissFailure, onBack, onTest, onInstall }: WizardFormProps) {
  const set =
    <K extends keyof SshForm>(field: K) =>
    (value: SshForm[K]) =>
      onFormChange({ ...form, [field]: value });
  const checking = test.testing || test.validating;
  const results = useRef<HTMLDivElement>(null);
  const authPanel = useId();

  // Test results appear below the fields; bring them into view when they change.
  useEffect(() => {
    results.current?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
  }, [test.result, test.error, test.validating, validation]);

  return (
    <div className="wizard-form">
      <p className="start-lead start-lead--left">
        Enter SSH credentials for your Debian server. The installation will set up everything automatically.
      </p>

      {run.failure && <FailureNotice run={run} onDismiss={onDismissFailure} />}

      <section className="requirements" aria-label="Minimum System Requirements">
        <h2 className="requirements__title">
          <InfoIcon size={16} />
          Minimum System Requirements
        </h2>
        <dl className="requirements__grid">
          {requirements.map(([label, value]) => (
            <div key={label} className="requirements__item">
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
        <p className="requirements__note">Swap will be created automatically if RAM &lt; 4 GB. Recommended: 2+ CPU, 4 GB RAM.</p>
      </section>

      <div className="start-card form-stack">
        <div className="field-row">
          <Field label="Server IP" grow>
            <TextInput placeholder="e.g. 185.123.45.67" value={form.host} spellCheck={false} onChange={set('host')} testId="wizard-host" />
          </Field>
          <Field label="SSH Port" className="field--port">
            <NumberInput value={form.port} onChange={set('port')} style={{ width: 100 }} testId="wizard-port" />
          </Field>
        </div>

        <Field label="Login">
          <TextInput value={form.username} spellCheck={false} onChange={set('username')} testId="wizard-username" />
        </Field>

        <div className="field">
          <span className="field__label">Authentication</span>
          <SegmentedControl<AuthMode>
            label="Authentication"
            panelId={authPanel}
            options={[
              {
                value: 'key',
                label: (
                  <>
                    <KeyIcon size={16} />
                    SSH Key
                  </>
                ),
                testId: 'wizard-auth-key',
              },
              {
                value: 'password',
                label: (
                  <>
                    <PadlockIcon size={16} />
                    Password
                  </>
                ),
                testId: 'wizard-auth-password',
              },
            ]}
            value={form.authMode}
            onChange={set('authMode')}
          />
        </div>

        <div {...tabPanelProps(authPanel, form.authMode)}>
          {form.authMode === 'key' ? (
            <Field label="Private Key (paste content or file path)">
              <TextArea
                mono
                rows={6}
                placeholder={keyPlaceholder}
                value={form.privateKey}
                spellCheck={false}
                onChange={set('privateKey')}
                testId="wizard-private-key"
              />
            </Field>
          ) : (
            <Field label="Password">
              <TextInput
                type="password"
                placeholder="SSH password"
                value={form.password}
                onChange={set('password')}
                testId="wizard-password"
              />
            </Field>
          )}
        </div>

        <div ref={results} className="wizard-results">
          {test.result && (
            <div className="form-message form-message--success" data-testid="wizard-test-result" data-no-drag>
              {test.result}
            </div>
          )}
          {test.error && (
            <div className="form-message form-message--error" role="alert" data-testid="wizard-test-error" data-no-drag>
              {test.error}
            </div>
          )}
          {test.validating && (
            <div className="form-message form-message--success" data-testid="wizard-validating">
              <span className="spinner spinner--small" aria-hidden />
              Checking server specs...
            </div>
          )}
          {validation && <ValidationPanel validation={validation} />}
        </div>

        <div className="button-row">
          <Button variant="ghost" onClick={onBack} testId="wizard-back">
            <ArrowLeftIcon size={16} />
            Back
          </Button>
          <span className="button-row__spacer" />
          <BusyButton
            variant="secondary"
            onClick={onTest}
            disabled={!canTest(form, checking)}
            busy={checking}
            label="Test Connection"
            busyLabel="Checking..."
            testId="wizard-test"
          />
          <Button variant="primary" onClick={onInstall} disabled={!canInstall(form, validation)} testId="wizard-install">
            Install Server
          </Button>
        </div>
      </div>
    </div>
  );
}

function ValidationPanel({ validation }: { validation: ServerValidation }) {
  const passed = validation.all_ok;
  return (
    <section
      className={`validation ${passed ? 'validation--pass' : 'validation--fail'}`}
      data-testid="wizard-validation"
      data-passed={passed}
    >
      <h3 className="validation__title">
        {passed ? <CheckCircleIcon size={18} /> : <CrossCircleIcon size={18} />}
        {passed ? 'Server meets requirements' : 'Server does not meet requirements'}
      </h3>
      <ul className="validation__rows">
        {validationRows(validation).map((row) => (
          <li key={row.id} className={`validation__row ${row.ok ? 'is-ok' : 'is-failed'}`} data-testid={`wizard-validation-${row.id}`}>
            <span className="validation__mark">{row.ok ? '✓' : '✗'}</span>
            <span className="validation__label">{row.label}</span>
            <span className="validation__value">{row.value}</span>
            {!row.ok && row.minimum && <span className="validation__minimum">{row.minimum}</span>}
            {row.warning && <span className="validation__warning">{row.warning}</span>}
          </li>
        ))}
      </ul>
    </section>
  );
}

/** The failed run: its label and detail stay visible, and the whole log can be opened. */
function FailureNotice({ run, onDismiss }: { run: InstallRun; onDismiss: () => void }) {
  const [showLog, setShowLog] = useState(false);
  const failure = run.failure!;
  return (
    <section className="install-failure" role="alert" data-testid="wizard-failure">
      <div className="install-failure__head">
        <AlertIcon size={18} />
        <div className="install-failure__text">
          <strong>Installation failed</strong>
          <span data-testid="wizard-failure-label">{failure.title}</span>
        </div>
        <IconButton label="Dismiss" onClick={onDismiss} testId="wizard-failure-dismiss">
          ✕
        </IconButton>
      </div>
      {failure.detail && (
        <pre className="install-failure__detail" data-no-drag data-testid="wizard-failure-detail">
          {failure.detail}
        </pre>
      )}
      <button
        type="button"
        className="link-button link-button--left"
        onClick={() => setShowLog(!showLog)}
        data-testid="wizard-failure-log-toggle"
      >
        {showLog
          ? 'Hide installation log'
          : `Show installation log (${run.logLines.length} ${run.logLines.length === 1 ? 'line' : 'lines'})`}
      </button>
      {showLog && <LogBox lines={run.logLines} running={false} testId="wizard-failure-log" />}
    </section>
  );
}

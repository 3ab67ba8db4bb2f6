import { useEffect, useRef, useState, type FormEvent } from 'react';
import { errorCode, failureText } from '../../runtime/api';
import { requestPasswordReset, resetPassword } from '../../runtime/server/auth';
import { AppLogo } from '../../runtime/AppLogo';
import { invokeCommand } from '../../runtime/bridge';
import { failure, MessageLine, StartFrame, type Message } from './StartFrame';
import { BusyButton } from '../../runtime/controls/BusyButton';
import { CertificateDialog } from '../certificate/CertificateDialog';
import { useI18n } from '../../i18n';
import { TextInput } from '../../runtime/controls/TextInput';

type Mode = 'password' | 'recovery' | 'reset';

const subtitles: Record<Mode, string> = {
  password: 'Admin Panel',
  recovery: 'Account Recovery',
  reset: 'Set New Password',
};

export const minPasswordLength = 6;

/** The local checks of a new password; null when it may be sent. */
export function newPasswordProblem(password: string, confirmation: string): string | null {
  if (password.length < minPasswordLength) return 'Password must be at least 6 characters';
  if (password !== confirmation) return 'Passwords do not match';
  return null;
}

/** A sign-in that never reached the server: among the causes, a certificate that no longer matches the pin. */
export function isConnectionFailure(error: unknown): boolean {
  const code = errorCode(error);
  return code === 'Transport' || code === 'Tls' || code === 'PinMismatch' || code === 'MissingPin';
}

/** Sign-in with the admin password, and the recovery-key path to a new password. */
export function LoginScreen({ onSignedIn }: { onSignedIn: (username: string) => void }) {
  const [mode, setMode] = useState<Mode>('password');
  const [password, setPassword] = useState('');
  const [recoveryKey, setRecoveryKey] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [resetToken, setResetToken] = useState('');
  // A failed sign-in that never reached the server also offers the certificate check.
  const [message, setMessage] = useState<(Message & { connectionFailure?: boolean }) | null>(null);
  const [busy, setBusy] = useState(false);
  const [checkingCertificate, setCheckingCertificate] = useState(false);
  const { t } = useI18n();
  const focused = useRef<HTMLInputElement>(null);

  useEffect(() => focused.current?.focus(), [mode]);

  const edit = (set: (value: string) => void) => (value: string) => {
    set(value);
    setMessage(null);
  };

  const switchTo = (next: Mode) => {
    if (next === 'recovery') setRecoveryKey('');
    setMessage(null);
    setMode(next);
  };

  const signIn = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || password.trim() === '') return;
    setBusy(true);
    setMessage(null);
    try {
      const result = await invokeCommand('authenticate', { password });
      onSignedIn(result.username);
    } catch (error) {
      setMessage({ ...failure(failureText(error, 'Invalid password')), connectionFailure: isConnectionFailure(error) });
      setBusy(false);
    }
  };

  const verifyRecoveryKey = async (event: FormEvent) => {
    event.preventDefault();
    const key = recoveryKey.trim();
    if (busy || key === '') return;
    setBusy(true);
    setMessage(null);
    try {
      setResetToken(await requestPasswordReset(key));
      setNewPassword('');
      setConfirmation('');
      setMode('reset');
    } catch (error) {
      setMessage(failure(failureText(error, 'Invalid recovery key')));
    }
    setBusy(false);
  };

  const submitNewPassword = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || newPassword === '' || confirmation === '') return;
    const problem = newPasswordProblem(newPassword, confirmation);
    if (problem) {
      setMessage(failure(problem));
      return;
    }
    setBusy(true);
    setMessage(null);
    try {
      await resetPassword(resetToken, newPassword);
      setMode('password');
      setPassword(newPassword);
      setMessage({ kind: 'success', text: 'Password reset. Sign in with the new password.' });
    } catch (error) {
      setMessage(failure(failureText(error, 'Reset failed')));
    }
    setBusy(false);
  };

  return (
    <StartFrame testId="screen-login">
      <header className="start-hero start-hero--compact">
        <AppLogo size={56} className="start-logo" />
        <h1 className="start-title">Korvane X</h1>
        <p className="start-subtitle" data-testid="login-subtitle">
          {subtitles[mode]}
        </p>
      </header>

      {mode === 'password' && (
        <form className="start-card form-stack" onSubmit={signIn} key="password">
          <TextInput
            ref={focused}
            size="large"
            type="password"
            placeholder="Password"
            aria-label="Password"
            value={password}
            disabled={busy}
            onChange={edit(setPassword)}
            testId="login-password"
          />
          <MessageLine message={message} testId="login-message" />
          {message?.connectionFailure && (
            <button
              type="button"
              className="link-button"
              onClick={() => setCheckingCertificate(true)}
              data-testid="login-check-certificate"
            >
              {t('certificate.check')}
            </button>
          )}
          <BusyButton
            type="submit"
            variant="primary"
            block
            disabled={busy || password.trim() === ''}
            busy={busy}
            label="Sign In"
            busyLabel="Signing in..."
            testId="login-submit"
          />
          <button type="button" className="link-button" disabled={busy} onClick={() => switchTo('recovery')} data-testid="login-forgot">
            Forgot password? Use recovery key
          </button>
        </form>
      )}

      {mode === 'recovery' && (
        <form className="start-card form-stack" onSubmit={verifyRecoveryKey} key="recovery">
          <p className="form-hint">
            Enter your recovery key (format: KVXR-XXXX-XXXX-XXXX-XXXX). This was shown to you once during initial setup.
          </p>
          <TextInput
            ref={focused}
            size="large"
            mono
            placeholder="KVXR-XXXX-XXXX-XXXX-XXXX"
            aria-label="Recovery key"
            value={recoveryKey}
            disabled={busy}
            spellCheck={false}
            autoComplete="off"
            onChange={edit(setRecoveryKey)}
            testId="login-recovery-key"
          />
          <MessageLine message={message} testId="login-message" />
          <BusyButton
            type="submit"
            variant="primary"
            block
            disabled={busy || recoveryKey.trim() === ''}
            busy={busy}
            label="Verify Recovery Key"
            busyLabel="Verifying..."
            testId="login-recovery-submit"
          />
          <button
            type="button"
            className="link-button"
            disabled={busy}
            onClick={() => switchTo('password')}
            data-testid="login-recovery-back"
          >
            Back to sign in
          </button>
        </form>
      )}

      {mode === 'reset' && (
        <form className="start-card form-stack" onSubmit={submitNewPassword} key="reset">
          <p className="form-hint">Set a new password for your super-admin account.</p>
          <TextInput
            ref={focused}
            size="large"
            type="password"
            placeholder="New password"
            aria-label="New password"
            value={newPassword}
            disabled={busy}
            autoComplete="new-password"
            onChange={edit(setNewPassword)}
            testId="login-new-password"
          />
          <TextInput
            size="large"
            type="password"
            placeholder="Confirm password"
            aria-label="Confirm password"
            value={confirmation}
            disabled={busy}
            autoComplete="new-password"
            onChange={edit(setConfirmation)}
            testId="login-confirm-password"
          />
          <MessageLine message={message} testId="login-message" />
          <BusyButton
            type="submit"
            variant="primary"
            block
            disabled={busy || newPassword === '' || confirmation === ''}
            busy={busy}
            label="Set New Password"
            busyLabel="Saving..."
            testId="login-reset-submit"
          />
        </form>
      )}
      {checkingCertificate && <CertificateDialog onClose={() => setCheckingCertificate(false)} onPinned={onSignedIn} />}
    </StartFrame>
  );
}

// The way back after the server's certificate was renewed: the certificate the
// server presents now is read without trusting it and shown beside the pinned
// one; the new one is pinned only when the administrator confirms and signs in
// over a connection that presents exactly it.
import { useEffect, useState, type FormEvent } from 'react';
import { useI18n } from '../../i18n';
import { failureText } from '../../runtime/api';
import { invokeCommand } from '../../runtime/bridge';
import { BusyButton } from '../../runtime/controls/BusyButton';
import { Dialog } from '../../runtime/controls/Dialog';
import { ShieldIcon } from '../../runtime/icons';
import './CertificateDialog.css';
import { Field } from '../../runtime/controls/Field';
import { TextInput } from '../../runtime/controls/TextInput';

type Check =
  | { state: 'reading' }
  | { state: 'unreachable'; error: string }
  | { state: 'same'; pinned: string }
  | { state: 'changed'; pinned: string; presented: string; certificate: string };

/** What the two fingerprints say: nothing to do, or a choice for the administrator. */
export function compareCertificates(pinned: string, presented: { certificate: string; fingerprint: string }): Check {
  if (pinned !== '' && pinned === presented.fingerprint) return { state: 'same', pinned };
  return { state: 'changed', pinned, presented: presented.fingerprint, certificate: presented.certificate };
}

export function CertificateDialog({ onClose, onPinned }: { onClose: () => void; onPinned: (username: string) => void }) {
  const { t } = useI18n();
  const [check, setCheck] = useState<Check>({ state: 'reading' });
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    let current = true;
    Promise.all([invokeCommand('get_pin_fingerprint'), invokeCommand('get_presented_certificate')]).then(
      ([pinned, presented]) => current && setCheck(compareCertificates(pinned, presented)),
      (failure) => current && setCheck({ state: 'unreachable', error: failureText(failure, '') }),
    );
    return () => {
      current = false;
    };
  }, []);

  const trust = async (event: FormEvent) => {
    event.preventDefault();
    if (check.state !== 'changed' || busy || password === '') return;
    setBusy(true);
    setError('');
    try {
      const result = await invokeCommand('repin_and_authenticate', { certificate: check.certificate, password });
      setPassword('');
      onPinned(result.username);
    } catch (failure) {
      setError(t('certificate.failed', { err: failureText(failure, '') }));
      setBusy(false);
    }
  };

  const fingerprint = (label: string, value: string, testId: string) => (
    <div className="kx-certificate__row">
      <span className="field__label">{label}</span>
      <code className="kx-certificate__fingerprint" data-testid={testId}>
        {value || '—'}
      </code>
    </div>
  );

  return (
    <Dialog
      title={t('certificate.title')}
      icon={<ShieldIcon />}
      onClose={onClose}
      dismissible={!busy}
      closeButton
      testId="certificate-dialog"
    >
      {check.state === 'reading' && <p className="kx-certificate__note">{t('certificate.reading')}</p>}
      {check.state === 'unreachable' && (
        <p className="form-message form-message--error" data-testid="certificate-error">
          {t('certificate.unreachable', { err: check.error })}
        </p>
      )}
      {check.state === 'same' && (
        <>
          {fingerprint(t('certificate.pinned'), check.pinned, 'certificate-pinned')}
          <p className="kx-certificate__note" data-testid="certificate-same">
            {t('certificate.same')}
          </p>
        </>
      )}
      {check.state === 'changed' && (
        <form className="form-stack" onSubmit={trust}>
          <p className="kx-certificate__note kx-certificate__note--warning" data-testid="certificate-changed">
            {t('certificate.changed')}
          </p>
          {fingerprint(t('certificate.pinned'), check.pinned, 'certificate-pinned')}
          {fingerprint(t('certificate.presented'), check.presented, 'certificate-presented')}
          <Field label={t('certificate.password')}>
            <TextInput
              type="password"
              value={password}
              disabled={busy}
              autoFocusInDialog
              onChange={(value) => {
                setPassword(value);
                setError('');
              }}
              testId="certificate-password"
            />
          </Field>
          {error && (
            <p className="form-message form-message--error" role="alert" data-testid="certificate-error">
              {error}
            </p>
          )}
          <BusyButton
            type="submit"
            variant="primary"
            disabled={busy || password === ''}
            busy={busy}
            label={t('certificate.trust')}
            busyLabel={t('certificate.trusting')}
            testId="certificate-trust"
          />
        </form>
      )}
    </Dialog>
  );
}

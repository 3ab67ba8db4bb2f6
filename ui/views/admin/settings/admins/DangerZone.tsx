// The Danger Zone: wiping every monitoring record, confirmed by "WIPE" and the recovery key.
import { useState } from 'react';
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { Dialog } from '../../../../runtime/controls/Dialog';
import { Field } from '../../../../runtime/controls/Field';
import { TextInput } from '../../../../runtime/controls/TextInput';
import { Panel } from '../../../../runtime/controls/Panel';
import { localeForLang } from '../../../../runtime/dates';
import { wipeServer } from '../../../../runtime/server/admins';
import { wipeProblem } from './adminsModel';
import { Button } from '../../../../runtime/controls/Button';

export function DangerZone() {
  const { t, lang } = useI18n();
  const [open, setOpen] = useState(false);
  const [word, setWord] = useState('');
  const [key, setKey] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [deleted, setDeleted] = useState<number | null>(null);

  const close = () => {
    setOpen(false);
    setWord('');
    setKey('');
    setError('');
  };
  const wipe = async () => {
    const problem = wipeProblem(word, key);
    if (problem)
      return setError(t(problem === 'typeWipe' ? 'settings.danger.wipeModal.typeWipe' : 'settings.danger.wipeModal.recoveryRequired'));
    setBusy(true);
    try {
      const files = await wipeServer(key.trim());
      close();
      setDeleted(files);
    } catch (failure) {
      setError(serverWords(failure));
    }
    setBusy(false);
  };
  const edit = (set: (value: string) => void) => (value: string) => {
    set(value);
    setError('');
  };

  return (
    <Panel title={t('settings.section.dangerZone')} testId="settings-danger">
      <div className="settings-danger">
        <strong>{t('settings.danger.wipeTitle')}</strong>
        <p className="settings-note">{t('settings.danger.wipeDesc')}</p>
        <p className="settings-warning">{t('settings.danger.wipeWarning')}</p>
        <Button variant="danger" className="settings-start" onClick={() => setOpen(true)} testId="wipe-open">
          {t('settings.danger.wipeButton')}
        </Button>
      </div>
      {open && (
        <Dialog
          title={<span className="settings-warning">{t('settings.danger.wipeModal.title')}</span>}
          size="md"
          onClose={close}
          dismissible={!busy}
          testId="wipe-dialog"
          footer={
            <>
              <Button variant="secondary" disabled={busy} onClick={close}>
                {t('settings.danger.wipeModal.cancel')}
              </Button>
              <Button variant="danger" disabled={busy || wipeProblem(word, key) !== null} onClick={wipe} testId="wipe-submit">
                {t(busy ? 'settings.danger.wipeModal.wiping' : 'settings.danger.wipeModal.submit')}
              </Button>
            </>
          }
        >
          <p className="settings-danger">{t('settings.danger.wipeModal.warning')}</p>
          <div className="form-stack">
            <Field label={t('settings.danger.wipeModal.confirmLabel')}>
              <TextInput mono value={word} maxLength={16} placeholder="WIPE" disabled={busy} onChange={edit(setWord)} testId="wipe-word" />
            </Field>
            <Field label={t('settings.danger.wipeModal.recoveryLabel')}>
              <TextInput
                mono
                type="password"
                autoComplete="off"
                value={key}
                maxLength={128}
                placeholder={t('settings.danger.wipeModal.recoveryPlaceholder')}
                disabled={busy}
                onChange={edit(setKey)}
                testId="wipe-key"
              />
            </Field>
            {error && (
              <p className="form-message form-message--error" role="alert" data-testid="wipe-error">
                {error}
              </p>
            )}
          </div>
        </Dialog>
      )}
      {deleted !== null && (
        // The whole interface starts again once the administrator has read the outcome.
        <Dialog
          title={t('settings.danger.wipeTitle')}
          size="sm"
          onClose={() => location.reload()}
          testId="wipe-done"
          footer={
            <Button variant="primary" onClick={() => location.reload()} testId="wipe-done-reload">
              {t('settings.danger.reload')}
            </Button>
          }
        >
          {t('settings.danger.wipeDone', { count: deleted.toLocaleString(localeForLang(lang)) })}
        </Dialog>
      )}
    </Panel>
  );
}

// The "AI Assistant" settings: the service's API key (write-only: the page
// learns only whether one is stored) and the service's base address.
import { useEffect, useState, type FormEvent } from 'react';
import { useI18n } from '../../../../i18n';
import { errorText } from '../../../../runtime/api';
import { invokeCommand } from '../../../../runtime/bridge';
import { Button } from '../../../../runtime/controls/Button';
import { Field } from '../../../../runtime/controls/Field';
import { Panel } from '../../../../runtime/controls/Panel';
import { TextInput } from '../../../../runtime/controls/TextInput';
import { usePermissions } from '../../../../runtime/session';
import './AssistantSettings.css';

interface Stored {
  hasKey: boolean;
  baseUrl: string;
}

/** The fields and their outcome, for the settings section and the assistant page's dialog. */
export function AssistantSettingsForm() {
  const { t } = useI18n();
  const isSuper = usePermissions().role === 'super';
  const [stored, setStored] = useState<Stored | null>(null);
  const [key, setKey] = useState('');
  const [base, setBase] = useState('');
  const [status, setStatus] = useState<{ ok: boolean; text: string } | null>(null);

  const reload = () =>
    invokeCommand('assistant_settings').then((settings) => {
      setStored(settings);
      setBase(settings.baseUrl);
    });
  useEffect(() => {
    reload().catch((failure) => setStatus({ ok: false, text: errorText(failure) }));
  }, []);

  const apply = (change: Promise<unknown>) =>
    change
      .then(reload)
      .then(() => setStatus({ ok: true, text: t('ai.settings.saved') }))
      .catch((failure) => setStatus({ ok: false, text: errorText(failure) }));
  const saveKey = (event: FormEvent) => {
    event.preventDefault();
    void apply(invokeCommand('assistant_set_key', { key: key.trim() }).then(() => setKey('')));
  };

  return (
    <div className="assistant-settings" data-testid="assistant-settings">
      <p className="settings-note">{t('ai.settings.hint')}</p>
      {!isSuper && <p className="settings-note">{t('ai.settings.superOnly')}</p>}
      <p className="assistant-settings__state" data-testid="assistant-key-state">
        {stored?.hasKey ? t('ai.settings.keyStored') : t('ai.settings.keyMissing')}
      </p>
      <form className="assistant-settings__row" onSubmit={saveKey}>
        <Field label={t('ai.settings.keyLabel')} grow>
          <TextInput
            type="password"
            autoComplete="off"
            value={key}
            placeholder={t('ai.settings.keyPlaceholder')}
            onChange={setKey}
            disabled={!isSuper}
            testId="assistant-key-input"
          />
        </Field>
        <Button type="submit" disabled={!isSuper || key.trim() === ''} testId="assistant-key-save">
          {t('ai.settings.saveKey')}
        </Button>
        {stored?.hasKey && (
          <Button variant="danger" disabled={!isSuper} onClick={() => void apply(invokeCommand('assistant_set_key', { key: '' }))}>
            {t('ai.settings.removeKey')}
          </Button>
        )}
      </form>
      <form
        className="assistant-settings__row"
        onSubmit={(event) => {
          event.preventDefault();
          void apply(invokeCommand('assistant_set_base_url', { baseUrl: base.trim() }));
        }}
      >
        <Field label={t('ai.settings.baseLabel')} grow>
          <TextInput value={base} onChange={setBase} disabled={!isSuper} testId="assistant-base-input" />
        </Field>
        <Button type="submit" disabled={!isSuper} testId="assistant-base-save">
          {t('ai.settings.saveBase')}
        </Button>
      </form>
      {status && (
        <p
          className={`form-message ${status.ok ? 'form-message--success' : 'form-message--error'}`}
          role="status"
          data-testid="assistant-settings-status"
        >
          {status.text}
        </p>
      )}
    </div>
  );
}

export function AssistantSettingsSection() {
  const { t } = useI18n();
  return (
    <Panel title={t('ai.settings.title')} testId="settings-assistant">
      <AssistantSettingsForm />
    </Panel>
  );
}

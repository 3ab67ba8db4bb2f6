// The "AI Assistant" settings: the service's API key (write-only: the page
// learns only whether one is stored) and the service's base address.
import { useEffect, useState, type FormEvent } from 'react';
import { useI18n } from '../../../../i18n';
import { errorText } from '../../../../runtime/api';
import { invokeCommand } from '../../../../runtime/bridge';
import { usePermissions } from '../../../../runtime/session';
import './AssistantSettings.css';

interface Stored {
  hasKey: boolean;
  baseUrl: string;
}

export function AssistantSettingsSection() {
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
    <section className="assistant-settings" data-testid="assistant-settings">
      <h2 className="assistant-settings__title">{t('ai.settings.title')}</h2>
      <p className="assistant-settings__hint">{t('ai.settings.hint')}</p>
      {!isSuper && <p className="assistant-settings__hint">{t('ai.settings.superOnly')}</p>}
      <p data-testid="assistant-key-state">{stored?.hasKey ? t('ai.settings.keyStored') : t('ai.settings.keyMissing')}</p>
      <form className="assistant-settings__row" onSubmit={saveKey}>
        <label>
          {t('ai.settings.keyLabel')}
          <input
            type="password"
            autoComplete="off"
            value={key}
            placeholder={t('ai.settings.keyPlaceholder')}
            onChange={(event) => setKey(event.target.value)}
            disabled={!isSuper}
            data-testid="assistant-key-input"
          />
        </label>
        <button type="submit" className="assistant-settings__button" disabled={!isSuper || key.trim() === ''} data-testid="assistant-key-save">
          {t('ai.settings.saveKey')}
        </button>
        {stored?.hasKey && (
          <button type="button" className="assistant-settings__button" disabled={!isSuper} onClick={() => void apply(invokeCommand('assistant_set_key', { key: '' }))}>
            {t('ai.settings.removeKey')}
          </button>
        )}
      </form>
      <form
        className="assistant-settings__row"
        onSubmit={(event) => {
          event.preventDefault();
          void apply(invokeCommand('assistant_set_base_url', { baseUrl: base.trim() }));
        }}
      >
        <label>
          {t('ai.settings.baseLabel')}
          <input value={base} onChange={(event) => setBase(event.target.value)} disabled={!isSuper} data-testid="assistant-base-input" />
        </label>
        <button type="submit" className="assistant-settings__button" disabled={!isSuper} data-testid="assistant-base-save">
          {t('ai.settings.saveBase')}
        </button>
      </form>
      {status && (
        <p className={status.ok ? 'assistant-settings__ok' : 'assistant-settings__error'} role="status" data-testid="assistant-settings-status">
          {status.text}
        </p>
      )}
    </section>
  );
}

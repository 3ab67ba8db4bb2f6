// Client configuration: the two agent intervals and the generation of "client.conf".
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { isDesktopShell } from '../../../../runtime/bridge';
import { Button } from '../../../../runtime/controls/Button';
import { notify } from '../../../../runtime/controls/notices';
import { Panel } from '../../../../runtime/controls/Panel';
import { NumberField } from '../fields';
import { numberLimits, type GeneralKey, type GeneralValues } from '../general/generalModel';
import type { Connection } from '../settingsModel';
import { generateClientConf } from './generateClientConf';

interface ClientConfigProps {
  values: GeneralValues;
  onChange: (key: GeneralKey, value: string) => void;
  canEdit: boolean;
  disabled: boolean;
  connection: Connection;
  onGenerated: () => void;
}

export function ClientConfigSection({ values, onChange, canEdit, disabled, connection, onGenerated }: ClientConfigProps) {
  const { t } = useI18n();
  const generate = async () => {
    try {
      if (await generateClientConf(connection, t('settings.clientConfig.pickFolder'))) onGenerated();
    } catch (error) {
      console.error('Generate config error:', error);
      notify({ kind: 'error', text: t('settings.clientConfig.failed', { err: serverWords(error) }) });
    }
  };
  return (
    <Panel title={t('settings.clientConfig.title')} testId="settings-client-config">
      <div className="field-row">
        <NumberField
          label={t('settings.monitoring.screenshotInterval')}
          value={values.screenshot_interval}
          onChange={(v) => onChange('screenshot_interval', v)}
          limits={numberLimits.screenshot_interval}
          placeholder="30"
          disabled={disabled}
          testId="settings-screenshot_interval"
        />
        <NumberField
          label={t('settings.monitoring.inactivityTimeout')}
          value={values.inactivity_timeout}
          onChange={(v) => onChange('inactivity_timeout', v)}
          limits={numberLimits.inactivity_timeout}
          placeholder="60"
          disabled={disabled}
          testId="settings-inactivity_timeout"
        />
      </div>
      <p className="settings-note">
        {t('settings.clientConfig.subtitle')
          .split(/(client\.conf|korvane-client\.exe)/)
          .map((part, index) => (index % 2 === 1 ? <code key={index}>{part}</code> : part))}
      </p>
      {canEdit && isDesktopShell() && (
        <Button variant="primary" className="settings-start" onClick={generate} testId="client-conf-generate">
          {t('settings.clientConfig.generate')}
        </Button>
      )}
    </Panel>
  );
}

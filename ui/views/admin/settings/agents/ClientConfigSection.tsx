// Client configuration: the two agent intervals and the generation of "client.conf".
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { isDesktopShell } from '../../../../runtime/bridge';
import { Button } from '../../../../runtime/controls/Button';
import { notify } from '../../../../runtime/controls/notices';
import { Panel } from '../../../../runtime/controls/Panel';
import type { GeneralKey, GeneralValues } from '../general/generalModel';
import { SettingNumber } from '../general/settingFields';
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
  const form = { values, onChange, disabled };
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
        <SettingNumber name="screenshot_interval" label={t('settings.monitoring.screenshotInterval')} placeholder="30" form={form} />
        <SettingNumber name="inactivity_timeout" label={t('settings.monitoring.inactivityTimeout')} placeholder="60" form={form} />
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

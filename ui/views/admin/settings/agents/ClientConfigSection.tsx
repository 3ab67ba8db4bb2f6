// Client configuration: the two agent intervals and the generation of "client.conf".
import { useI18n } from '../../../../i18n';
import { errorText } from '../../../../runtime/api';
import { invokeCommand, invokeShell, isDesktopShell } from '../../../../runtime/bridge';
import { notify } from '../../../../runtime/controls/notices';
import { Panel } from '../../../../runtime/controls/Panel';
import { saveSettings } from '../../../../runtime/server/settings';
import { NumberField } from '../fields';
import { numberLimits, type GeneralKey, type GeneralValues } from '../general/generalModel';
import type { Connection } from '../settingsModel';
import { clientConfPath, clientConfText, newAgentKey } from './agentsModel';

interface ClientConfigProps {
  values: GeneralValues;
  onChange: (key: GeneralKey, value: string) => void;
  canEdit: boolean;
  connection: Connection;
  onGenerated: () => void;
}

/**
 * Asks for the folder first, so that a cancelled picker leaves the server's agent key
 * (and every agent deployed with it) as it was; then stores a new key and writes the
 * file, created readable by its owner only since it holds that key.
 */
async function generateClientConf(connection: Connection, title: string): Promise<boolean> {
  const folder = await invokeShell('dialog.open', { title, directory: true });
  if (!folder) return false;
  const key = newAgentKey();
  await saveSettings([{ key: 'client_auth_key', value: key }]);
  const stored = await invokeCommand('get_connection_info').catch(() => null);
  const content = clientConfText({ stored, fieldUrl: connection.url, fieldPort: connection.port }, key);
  await invokeCommand('write_file', { path: clientConfPath(folder), content });
  return true;
}

export function ClientConfigSection({ values, onChange, canEdit, connection, onGenerated }: ClientConfigProps) {
  const { t } = useI18n();
  const generate = async () => {
    try {
      if (await generateClientConf(connection, t('settings.clientConfig.pickFolder'))) onGenerated();
    } catch (error) {
      console.error('Generate config error:', error);
      notify({ kind: 'error', text: t('settings.clientConfig.failed', { err: errorText(error) }) });
    }
  };
  return (
    <Panel title={t('settings.clientConfig.title')} testId="settings-client-config">
      <div className="field-row">
        <NumberField label={t('settings.monitoring.screenshotInterval')} value={values.screenshot_interval} onChange={(v) => onChange('screenshot_interval', v)} limits={numberLimits.screenshot_interval} placeholder="30" disabled={!canEdit} testId="settings-screenshot_interval" />
        <NumberField label={t('settings.monitoring.inactivityTimeout')} value={values.inactivity_timeout} onChange={(v) => onChange('inactivity_timeout', v)} limits={numberLimits.inactivity_timeout} placeholder="60" disabled={!canEdit} testId="settings-inactivity_timeout" />
      </div>
      <p className="settings-note">
        {t('settings.clientConfig.subtitle')
          .split(/(client\.conf|korvane-client\.exe)/)
          .map((part, index) => (index % 2 === 1 ? <code key={index}>{part}</code> : part))}
      </p>
      {canEdit && isDesktopShell() && (
        <button type="button" className="button button--primary" onClick={generate} data-testid="client-conf-generate">
          {t('settings.clientConfig.generate')}
        </button>
      )}
    </Panel>
  );
}

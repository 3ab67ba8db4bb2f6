// The small sections of the settings page: connection, retention, monitoring,
// notifications and the console's identity.
import { useI18n } from '../../../../i18n';
import { BusyButton } from '../../../../runtime/controls/BusyButton';
import { Button } from '../../../../runtime/controls/Button';
import { Field } from '../../../../runtime/controls/Field';
import { TextInput } from '../../../../runtime/controls/TextInput';
import { Panel, PanelBadge } from '../../../../runtime/controls/Panel';
import { ServerIcon } from '../../../../runtime/icons';
import type { Health } from '../../../../runtime/server/health';
import { copyText } from '../../../../runtime/clipboard';
import { NumberField, useFlash } from '../fields';
import type { Connection } from '../settingsModel';
import { durationText } from '../../../../runtime/duration';
import { fieldShown, type GeneralKey, type GeneralValues } from './generalModel';
import { SettingNumber, SettingSwitch, type SettingForm } from './settingFields';

export interface GeneralProps {
  values: GeneralValues;
  onChange: (key: GeneralKey, value: string) => void;
}

interface ConnectionProps {
  health: Health | null;
  testing: boolean;
  tested: 'connected' | 'disconnected' | null;
  onTest: () => void;
  connection: Connection;
  onConnection: (connection: Connection) => void;
  fingerprint: string | null;
  onCheckCertificate: () => void;
}

// The test button shows the latest test's outcome for as long as `tested` holds it.
const testedLabel = {
  idle: 'settings.server.test',
  connected: 'settings.server.connected',
  disconnected: 'settings.server.disconnected',
} as const;

export function ServerConnectionSection({
  health,
  testing,
  tested,
  onTest,
  connection,
  onConnection,
  fingerprint,
  onCheckCertificate,
}: ConnectionProps) {
  const { t } = useI18n();
  const [copied, setCopied] = useFlash(false, 2000);
  const connected = tested ? tested === 'connected' : health?.dbConnected;
  const badge = !testing && (health || tested) && (
    <PanelBadge testId="settings-connection-badge">
      {t(connected ? 'settings.server.connected' : 'settings.server.disconnected')}
    </PanelBadge>
  );
  return (
    <Panel icon={<ServerIcon />} title={t('settings.section.serverConnection')} badge={badge} testId="settings-connection">
      {health && (
        <p className="settings-note" data-testid="settings-health-line">
          {t('settings.server.infoLine', {
            version: health.version,
            status: health.status,
            uptime: durationText(t, health.uptimeSeconds, 'minutes', true),
            db: t(health.dbConnected ? 'dashboard.dbOk' : 'dashboard.dbError'),
          })}
        </p>
      )}
      <div className="field-row">
        <Field label={t('settings.server.url')} grow>
          <TextInput
            value={connection.url}
            maxLength={253}
            placeholder="192.168.1.100"
            onChange={(url) => onConnection({ ...connection, url })}
            testId="settings-server-url"
          />
        </Field>
        <NumberField
          label={t('settings.server.port')}
          value={connection.port}
          onChange={(port) => onConnection({ ...connection, port })}
          limits={{ min: 1, max: 65535 }}
          testId="settings-server-port"
        />
      </div>
      {fingerprint && (
        <div className="settings-fingerprint">
          <span className="field__label">{t('settings.server.fingerprint')}</span>
          <code className="settings-secret" data-testid="settings-fingerprint">
            {fingerprint}
          </code>
          <Button
            size="small"
            onClick={() =>
              copyText(fingerprint).then(
                () => setCopied(true),
                () => undefined,
              )
            }
            testId="settings-fingerprint-copy"
          >
            {t(copied ? 'settings.server.copied' : 'settings.server.copyFingerprint')}
          </Button>
        </div>
      )}
      <div className="settings-actions">
        <BusyButton
          busy={testing}
          disabled={testing}
          label={t(testedLabel[tested ?? 'idle'])}
          busyLabel={t('settings.server.testing')}
          variant="secondary"
          onClick={onTest}
          testId="settings-test-connection"
        />
        {fingerprint && (
          <Button onClick={onCheckCertificate} testId="settings-check-certificate">
            {t('certificate.check')}
          </Button>
        )}
      </div>
    </Panel>
  );
}

export function RetentionSection(form: SettingForm) {
  const { t } = useI18n();
  return (
    <Panel title={t('settings.section.dataRetention')} testId="settings-retention">
      <div className="field-row">
        <SettingNumber name="log_retention_days" label={t('settings.retention.logs')} form={form} />
        <SettingNumber name="screenshot_retention_days" label={t('settings.retention.screenshots')} form={form} />
      </div>
      <SettingSwitch name="auto_cleanup" label={t('settings.retention.autoCleanup')} form={form} />
    </Panel>
  );
}

export function MonitoringSection(form: SettingForm) {
  const { t } = useI18n();
  return (
    <Panel title={t('settings.section.monitoring')} testId="settings-monitoring">
      <div className="field-row">
        <SettingNumber name="collection_interval" label={t('settings.monitoring.collectionInterval')} form={form} />
        <SettingNumber name="batch_interval" label={t('settings.monitoring.batchInterval')} form={form} />
        <SettingNumber name="batch_size" label={t('settings.monitoring.batchSize')} form={form} />
      </div>
    </Panel>
  );
}

export function NotificationsSection(form: SettingForm) {
  const { t } = useI18n();
  return (
    <Panel title={t('settings.section.notifications')} testId="settings-notifications">
      <SettingSwitch name="alert_disconnect" label={t('settings.notifications.alertDisconnect')} form={form} />
      <SettingSwitch name="alert_disk" label={t('settings.notifications.alertDisk')} form={form} />
      {fieldShown(form.values, 'disk_threshold') && (
        <SettingNumber name="disk_threshold" label={t('settings.notifications.diskThreshold')} form={form} />
      )}
    </Panel>
  );
}

export function AboutSection({ version, build, serverVersion }: { version: string; build: string; serverVersion: string }) {
  const { t } = useI18n();
  const rows: [string, string, string][] = [
    [t('settings.about.application'), t('settings.about.applicationValue'), 'application'],
    [t('settings.about.version'), `v${version}`, 'version'],
    [t('settings.about.buildId'), `build-${build}`, 'build'],
    [t('settings.about.serverVersion'), serverVersion ? `v${serverVersion}` : '—', 'server-version'],
  ];
  return (
    <Panel title={t('settings.section.about')} testId="settings-about">
      <dl className="settings-about">
        {rows.map(([label, value, id]) => (
          <div key={id} className="settings-about__row">
            <dt>{label}</dt>
            <dd data-testid={`settings-about-${id}`}>{value}</dd>
          </div>
        ))}
      </dl>
    </Panel>
  );
}

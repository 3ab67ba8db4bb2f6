// The small sections of the settings page: connection, retention, monitoring,
// notifications and the console's identity.
import { useI18n } from '../../../../i18n';
import { BusyButton } from '../../../../runtime/controls/BusyButton';
import { Button } from '../../../../runtime/controls/Button';
import { Field } from '../../../../runtime/controls/Field';
import { Switch } from '../../../../runtime/controls/Switch';
import { TextInput } from '../../../../runtime/controls/TextInput';
import { Panel, PanelBadge } from '../../../../runtime/controls/Panel';
import { ServerIcon } from '../../../../runtime/icons';
import type { Health } from '../../../../runtime/server/health';
import { copyText } from '../../../../runtime/clipboard';
import { NumberField, useFlash } from '../fields';
import type { Connection } from '../settingsModel';
import { fieldShown, formatUptime, numberLimits, type GeneralKey, type GeneralValues } from './generalModel';

export interface GeneralProps {
  values: GeneralValues;
  onChange: (key: GeneralKey, value: string) => void;
}

const on = (value: string) => value === 'true';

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
            uptime: formatUptime(health.uptimeSeconds),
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

export function RetentionSection({ values, onChange, disabled }: GeneralProps & { disabled: boolean }) {
  const { t } = useI18n();
  return (
    <Panel title={t('settings.section.dataRetention')} testId="settings-retention">
      <div className="field-row">
        <NumberField
          label={t('settings.retention.logs')}
          value={values.log_retention_days}
          onChange={(v) => onChange('log_retention_days', v)}
          limits={numberLimits.log_retention_days}
          disabled={disabled}
          testId="settings-log_retention_days"
        />
        <NumberField
          label={t('settings.retention.screenshots')}
          value={values.screenshot_retention_days}
          onChange={(v) => onChange('screenshot_retention_days', v)}
          limits={numberLimits.screenshot_retention_days}
          disabled={disabled}
          testId="settings-screenshot_retention_days"
        />
      </div>
      <Switch
        label={t('settings.retention.autoCleanup')}
        checked={on(values.auto_cleanup)}
        onChange={(c) => onChange('auto_cleanup', String(c))}
        disabled={disabled}
        testId="settings-auto_cleanup"
      />
    </Panel>
  );
}

export function MonitoringSection({ values, onChange, disabled }: GeneralProps & { disabled: boolean }) {
  const { t } = useI18n();
  return (
    <Panel title={t('settings.section.monitoring')} testId="settings-monitoring">
      <div className="field-row">
        <NumberField
          label={t('settings.monitoring.collectionInterval')}
          value={values.collection_interval}
          onChange={(v) => onChange('collection_interval', v)}
          limits={numberLimits.collection_interval}
          disabled={disabled}
          testId="settings-collection_interval"
        />
        <NumberField
          label={t('settings.monitoring.batchInterval')}
          value={values.batch_interval}
          onChange={(v) => onChange('batch_interval', v)}
          limits={numberLimits.batch_interval}
          disabled={disabled}
          testId="settings-batch_interval"
        />
        <NumberField
          label={t('settings.monitoring.batchSize')}
          value={values.batch_size}
          onChange={(v) => onChange('batch_size', v)}
          limits={numberLimits.batch_size}
          disabled={disabled}
          testId="settings-batch_size"
        />
      </div>
    </Panel>
  );
}

export function NotificationsSection({ values, onChange, disabled }: GeneralProps & { disabled: boolean }) {
  const { t } = useI18n();
  return (
    <Panel title={t('settings.section.notifications')} testId="settings-notifications">
      <Switch
        label={t('settings.notifications.alertDisconnect')}
        checked={on(values.alert_disconnect)}
        onChange={(c) => onChange('alert_disconnect', String(c))}
        disabled={disabled}
        testId="settings-alert_disconnect"
      />
      <Switch
        label={t('settings.notifications.alertDisk')}
        checked={on(values.alert_disk)}
        onChange={(c) => onChange('alert_disk', String(c))}
        disabled={disabled}
        testId="settings-alert_disk"
      />
      {fieldShown(values, 'disk_threshold') && (
        <NumberField
          label={t('settings.notifications.diskThreshold')}
          value={values.disk_threshold}
          onChange={(v) => onChange('disk_threshold', v)}
          limits={numberLimits.disk_threshold}
          disabled={disabled}
          testId="settings-disk_threshold"
        />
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

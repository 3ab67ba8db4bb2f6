// The server auto-update card: the server's update state, polled while the card shows.
import { useCallback, useEffect, useState } from 'react';
import { useI18n } from '../../../../i18n';
import { failureText } from '../../../../runtime/api';
import { Button } from '../../../../runtime/controls/Button';
import { Checkbox } from '../../../../runtime/controls/Checkbox';
import { notify } from '../../../../runtime/controls/notices';
import { Panel } from '../../../../runtime/controls/Panel';
import { formatLocalDateTime } from '../../../../runtime/dates';
import { checkServerUpdate, loadUpdateStatus, setAutoUpdate, type ServerUpdateStatus } from '../../../../runtime/server/updates';
import { useCanEditSettings } from '../fields';
import { checkOutcomeText } from './generalModel';

export const updatePollMs = 120_000;

export function ServerUpdatesCard() {
  const { t } = useI18n();
  const canEdit = useCanEditSettings();
  const [status, setStatus] = useState<ServerUpdateStatus | null>(null);
  const [switching, setSwitching] = useState(false);
  const [checking, setChecking] = useState(false);

  // A failed fetch keeps the previous status.
  const refresh = useCallback(() => loadUpdateStatus().then(setStatus, () => undefined), []);
  useEffect(() => {
    refresh();
    const timer = window.setInterval(refresh, updatePollMs);
    return () => window.clearInterval(timer);
  }, [refresh]);

  if (!status) return null;

  const switchAuto = async (enabled: boolean) => {
    setSwitching(true);
    try {
      await setAutoUpdate(enabled);
    } catch (error) {
      notify({ kind: 'error', text: failureText(error, t('settings.updater.error')) });
    }
    await refresh();
    setSwitching(false);
  };

  const checkNow = async () => {
    setChecking(true);
    try {
      const { outcome, detail } = await checkServerUpdate();
      const text = checkOutcomeText(outcome, detail);
      notify({ kind: 'success', text: t(text.key, text.params) });
    } catch (error) {
      notify({ kind: 'error', text: failureText(error, t('settings.updater.error')) });
    }
    await refresh();
    setChecking(false);
  };

  const newer = status.latestVersion !== '' && status.latestVersion !== status.currentVersion;
  const cells: [string, string, string, boolean][] = [
    [t('settings.updater.current'), `v${status.currentVersion}`, 'current', false],
    [t('settings.updater.latest'), status.latestVersion ? `v${status.latestVersion}` : '—', 'latest', newer],
    [
      t('settings.updater.lastCheck'),
      status.lastCheck ? formatLocalDateTime(status.lastCheck) : t('settings.updater.never'),
      'last-check',
      false,
    ],
    [t('settings.updater.lastStatus'), status.lastStatus || '—', 'last-status', false],
  ];
  return (
    <Panel title={t('settings.updater.title')} testId="settings-updates">
      <p className="settings-note">{t('settings.updater.hint')}</p>
      <dl className="settings-grid">
        {cells.map(([label, value, id, highlight]) => (
          <div key={id} className="settings-grid__cell">
            <dt>{label}</dt>
            <dd className={highlight ? 'settings-highlight' : undefined} data-testid={`settings-update-${id}`}>
              {value}
            </dd>
          </div>
        ))}
      </dl>
      <div className="settings-actions">
        <Checkbox
          label={t('settings.updater.autoLabel')}
          checked={status.autoUpdateEnabled}
          disabled={!canEdit || switching}
          onChange={switchAuto}
          testId="settings-update-auto"
        />
        <Button disabled={!canEdit || checking} onClick={checkNow} testId="settings-update-check">
          {t(checking ? 'settings.updater.checking' : 'settings.updater.checkNow')}
        </Button>
      </div>
    </Panel>
  );
}

// Client agents: installer downloads from the signed manifest and the agent table
// with its per-agent screenshot switch.
import { useEffect, useState } from 'react';
import { useI18n } from '../../../../i18n';
import { serverWords } from '../../../../runtime/api';
import { invokeCommand } from '../../../../runtime/bridge';
import type { ReleaseBuild, ReleaseManifest } from '../../../../runtime/commands';
import { isRecord } from '../../../../runtime/records';
import { Button } from '../../../../runtime/controls/Button';
import { ConfirmDialog } from '../../../../runtime/controls/ConfirmDialog';
import { DataTable, type Column } from '../../../../runtime/controls/DataTable';
import { Dot } from '../../../../runtime/controls/Dot';
import { IconButton } from '../../../../runtime/controls/IconButton';
import { notify } from '../../../../runtime/controls/notices';
import { Panel, PanelBadge } from '../../../../runtime/controls/Panel';
import { countOnline, setScreenshotsDisabled, userName, type UserRecord } from '../../../../runtime/server/users';
import { useCanEditSettings } from '../fields';
import { networkChips } from './agentsModel';
import './Agents.css';

const platforms = [
  ['windows', 'Windows'],
  ['mac', 'macOS'],
  ['linux', 'Linux'],
] as const;

/** A manifest entry with all three texts, else none (a tile then reads "Not published yet"). */
function publishedBuild(entry: unknown): ReleaseBuild | null {
  if (!isRecord(entry)) return null;
  const { url, version, sha256 } = entry;
  return typeof url === 'string' && typeof version === 'string' && typeof sha256 === 'string' ? { url, version, sha256 } : null;
}

function Downloads() {
  const { t } = useI18n();
  const [manifest, setManifest] = useState<ReleaseManifest | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let shown = true;
    invokeCommand('fetch_downloads_manifest').then(
      (value) => shown && setManifest(value),
      (failure) => shown && setError(serverWords(failure)),
    );
    return () => {
      shown = false;
    };
  }, []);
  const download = (url: string) => invokeCommand('open_external_url', { url }).catch(() => window.open(url, '_blank'));
  return (
    <div className="agents-downloads">
      <strong>{t('settings.clientDownload.title')}</strong>
      <p className="settings-note">{t('settings.clientDownload.hint')}</p>
      {error !== null && (
        <div className="agents-manifest-error" role="alert">
          <p className="settings-warning" data-testid="agents-manifest-error">
            {t('settings.clientDownload.manifestError')}
          </p>
          <details className="agents-manifest-error__detail">
            <summary>{t('settings.clientDownload.details')}</summary>
            <code data-testid="agents-manifest-error-detail">{error}</code>
          </details>
        </div>
      )}
      <div className="agents-tiles">
        {platforms.map(([key, label]) => {
          const entry = publishedBuild(manifest?.client?.[key]);
          return (
            <div key={key} className="agents-tile" data-testid={`agents-tile-${key}`}>
              <strong>{label}</strong>
              {entry ? (
                <>
                  <span>v{entry.version}</span>
                  <span className="agents-tile__hash" title={entry.sha256}>{`SHA-256: ${entry.sha256.slice(0, 12)}…`}</span>
                  <Button size="small" onClick={() => download(entry.url)}>
                    {t('settings.clientDownload.download')}
                  </Button>
                </>
              ) : (
                <span className="settings-note">{t('settings.clientDownload.notAvailable')}</span>
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}

interface AgentsProps {
  users: readonly UserRecord[];
  onUsers: (change: (users: UserRecord[]) => UserRecord[]) => void;
}

export function AgentsSection({ users, onUsers }: AgentsProps) {
  const { t } = useI18n();
  const canEdit = useCanEditSettings();
  const [asking, setAsking] = useState<UserRecord | null>(null);
  const [busy, setBusy] = useState(false);

  const confirmSwitch = async () => {
    if (!asking) return;
    const disabled = !asking.screenshotsDisabled;
    setBusy(true);
    try {
      await setScreenshotsDisabled(asking.id, disabled);
      onUsers((rows) => rows.map((row) => (row.id === asking.id ? { ...row, screenshotsDisabled: disabled } : row)));
    } catch (error) {
      notify({ kind: 'error', text: t('settings.agents.toggleFailed', { err: serverWords(error) }) });
    }
    setBusy(false);
    setAsking(null);
  };

  // Widths by the texts that must show whole (names, every language's headers and states); the OS and CPU names take the rest.
  const columns: Column<UserRecord>[] = [
    {
      key: 'user',
      header: t('settings.agents.col.user'),
      width: '15.5%',
      render: (row) => <strong title={row.hostname}>{userName(row)}</strong>,
    },
    {
      key: 'network',
      header: t('settings.agents.col.network'),
      width: '12.5%',
      render: (row) => {
        const chips = networkChips(row.serverIp);
        return chips.length === 0
          ? '—'
          : chips.map((chip, index) => (
              <span key={index} className="agents-chip">
                {chip}
              </span>
            ));
      },
    },
    {
      key: 'status',
      header: t('settings.agents.col.status'),
      width: '14.5%',
      render: (row) => (
        <span className="agents-status">
          <Dot tone={row.online ? 'online' : 'idle'} />
          {t(row.online ? 'common.online' : 'common.offline')}
        </span>
      ),
    },
    { key: 'version', header: t('settings.agents.col.version'), width: '9%', render: (row) => row.clientVersion },
    { key: 'os', header: t('settings.agents.col.os'), width: '16%', render: (row) => row.osInfo },
    { key: 'cpu', header: t('settings.agents.col.cpu'), width: '12%', render: (row) => row.cpuInfo },
    { key: 'ram', header: t('settings.agents.col.ram'), width: '7.5%', render: (row) => row.ramInfo },
    {
      key: 'screenshots',
      header: t('settings.agents.col.screenshots'),
      width: '13%',
      align: 'center',
      render: (row) => (
        <IconButton
          className={`agents-camera ${row.screenshotsDisabled ? 'is-off' : 'is-on'}`}
          label={t(row.screenshotsDisabled ? 'settings.agents.screenshotsDisabled' : 'settings.agents.screenshotsEnabled')}
          disabled={!canEdit}
          aria-pressed={!row.screenshotsDisabled}
          onClick={() => setAsking(row)}
          testId={`agents-camera-${row.id}`}
        >
          <svg viewBox="0 0 24 24" width="18" height="18" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden>
            <path d="M4 8h3l2-3h6l2 3h3v11H4z" />
            <circle cx="12" cy="13" r="3.5" />
            {row.screenshotsDisabled && <path d="M3 3l18 18" />}
          </svg>
        </IconButton>
      ),
    },
  ];

  const name = asking ? asking.hostname || asking.systemName : '';
  return (
    <Panel
      title={t('settings.section.clientAgents')}
      badge={
        <PanelBadge testId="agents-online">
          {t('settings.agents.onlineCount', { online: countOnline(users), total: users.length })}
        </PanelBadge>
      }
      testId="settings-agents"
    >
      <Downloads />
      <DataTable
        columns={columns}
        rows={users}
        rowKey={(row, index) => `${row.id}-${index}`}
        empty={t('settings.agents.empty')}
        className="agents-table"
        testId="agents-table"
      />
      {asking && (
        <ConfirmDialog
          title={t(asking.screenshotsDisabled ? 'settings.agents.confirmEnable.title' : 'settings.agents.confirmDisable.title')}
          message={t(asking.screenshotsDisabled ? 'settings.agents.confirmEnable.message' : 'settings.agents.confirmDisable.message', {
            name,
          })}
          confirmLabel={t(asking.screenshotsDisabled ? 'settings.agents.confirmEnable.confirm' : 'settings.agents.confirmDisable.confirm')}
          cancelLabel={t('common.cancel')}
          danger={!asking.screenshotsDisabled}
          busy={busy}
          onConfirm={confirmSwitch}
          onCancel={() => setAsking(null)}
          testId="agents-confirm"
        />
      )}
    </Panel>
  );
}

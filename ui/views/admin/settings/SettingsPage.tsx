// The settings page: one scrolling page of sections, loaded at once when it opens,
// with one "Save Changes" for the general settings.
import { useEffect, useState } from 'react';
import { useI18n } from '../../../i18n';
import { CertificateDialog } from '../../../frame/certificate/CertificateDialog';
import { invokeCommand } from '../../../runtime/bridge';
import { notify } from '../../../runtime/controls/notices';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { canDo, defaultStatuses } from '../../../runtime/permissions';
import type { AdminRecord } from '../../../runtime/server/admins';
import type { GroupRecord } from '../../../runtime/server/groups';
import { loadHealth, type Health } from '../../../runtime/server/health';
import { loadAdmins } from '../../../runtime/server/admins';
import { saveSettings } from '../../../runtime/server/settings';
import { defaultStorageConfig, loadStorageUsage, type ScreenshotForecast, type StorageBackend, type StorageUsage } from '../../../runtime/server/storage';
import type { UserRecord } from '../../../runtime/server/users';
import { usePermissions, useStatusesSaved } from '../../../runtime/session';
import { AdminsSection } from './admins/AdminsSection';
import { AssistantSettingsSection } from './assistant/AssistantSettingsSection';
import { DangerZone } from './admins/DangerZone';
import { AgentsSection } from './agents/AgentsSection';
import { ClientConfigSection } from './agents/ClientConfigSection';
import { useFlash } from './fields';
import { AboutSection, MonitoringSection, NotificationsSection, RetentionSection, ServerConnectionSection } from './general/GeneralSections';
import { defaultGeneralValues, invalidFields, saveBody, type GeneralKey } from './general/generalModel';
import { ServerUpdatesCard } from './general/ServerUpdates';
import { applyPageLoad, loadSettingsPage, type PageValues } from './settingsModel';
import { StatusesSection } from './statuses/StatusesSection';
import { StorageSection } from './storage/StorageSection';
import './Settings.css';

type SaveState = 'idle' | 'saving' | 'saved' | 'error' | 'invalid';

const initialValues: PageValues = {
  values: defaultGeneralValues,
  statuses: defaultStatuses,
  storage: defaultStorageConfig,
  connection: { url: '', port: '8443' },
};

export function SettingsPage() {
  const { t } = useI18n();
  const permissions = usePermissions();
  const statusesSaved = useStatusesSaved();
  const canEdit = canDo(permissions, 'settings.edit');
  const isSuper = permissions.role === 'super';
  const [page, setPage] = useState(initialValues);
  const [loaded, setLoaded] = useState(false);
  const [health, setHealth] = useState<Health | null>(null);
  const [admins, setAdmins] = useState<AdminRecord[]>([]);
  const [forecast, setForecast] = useState<ScreenshotForecast | null>(null);
  const [usage, setUsage] = useState<StorageUsage | null>(null);
  const [refreshingUsage, setRefreshingUsage] = useState(false);
  const [users, setUsers] = useState<UserRecord[]>([]);
  const [groups, setGroups] = useState<GroupRecord[]>([]);
  const [fingerprint, setFingerprint] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [checkingCertificate, setCheckingCertificate] = useState(false);
  const [testing, setTesting] = useState(false);
  const [tested, setTested] = useFlash<'connected' | 'disconnected' | null>(null);
  const [saveState, setSaveState] = useFlash<SaveState>('idle');

  useEffect(() => {
    let shown = true;
    loadSettingsPage().then((load) => {
      if (!shown) return;
      setPage((current) => applyPageLoad(current, load));
      setHealth(load.health);
      setAdmins(load.admins ?? []);
      setForecast(load.forecast);
      setUsage(load.usage);
      setUsers(load.users ?? []);
      setGroups(load.groups ?? []);
      setFingerprint(load.fingerprint);
      setProblem(load.problem);
      setLoaded(true);
    });
    return () => {
      shown = false;
    };
  }, []);

  const setValue = (key: GeneralKey, value: string) => setPage((current) => ({ ...current, values: { ...current.values, [key]: value } }));
  const refreshUsage = () => {
    setRefreshingUsage(true);
    loadStorageUsage()
      .then(setUsage, () => setUsage(null))
      .finally(() => setRefreshingUsage(false));
  };
  const chooseBackend = (backend: StorageBackend) => {
    setPage((current) => ({ ...current, storage: { ...current.storage, backend }, values: { ...current.values, screenshot_storage: backend } }));
    refreshUsage();
  };
  const testConnection = async () => {
    setTesting(true);
    try {
      setHealth(await loadHealth());
      setTested('connected');
    } catch {
      setTested('disconnected');
    }
    setTesting(false);
  };
  const certificatePinned = () => {
    setCheckingCertificate(false);
    notify({ kind: 'success', text: t('certificate.pinnedNotice') });
    invokeCommand('get_pin_fingerprint').then(setFingerprint, () => undefined);
  };
  const reloadAdmins = () => loadAdmins().then(setAdmins, () => undefined);

  const invalid = invalidFields(page.values);
  const save = async () => {
    if (invalid.length > 0) return setSaveState('invalid');
    setSaveState('saving', true);
    try {
      await saveSettings(saveBody(page.values, page.statuses));
      statusesSaved(page.statuses);
      setSaveState('saved');
    } catch {
      setSaveState('error');
    }
  };
  const saveLabel: Record<SaveState, string> = {
    idle: t('settings.save'),
    saving: t('settings.saving'),
    saved: t('settings.saved'),
    error: t('settings.saveError'),
    invalid: t('settings.fixFields'),
  };
  const general = { values: page.values, onChange: setValue, disabled: !canEdit };

  return (
    <ViewPage title={t('settings.title')} subtitle={t('settings.subtitle')} className="settings-page" testId="view-settings" problem={problem} data={{ 'data-state': loaded ? 'loaded' : 'loading' }}>
      <ServerConnectionSection health={health} testing={testing} tested={tested} onTest={testConnection} connection={page.connection} onConnection={(connection) => setPage((current) => ({ ...current, connection }))} fingerprint={fingerprint} onCheckCertificate={() => setCheckingCertificate(true)} />
      {checkingCertificate && <CertificateDialog onClose={() => setCheckingCertificate(false)} onPinned={certificatePinned} />}
      <RetentionSection {...general} />
      <StorageSection
        key={loaded ? 'loaded' : 'loading'}
        config={page.storage}
        onConfig={(storage) => setPage((current) => ({ ...current, storage }))}
        onBackend={chooseBackend}
        profile={page.values.screenshot_profile}
        onProfile={(profile) => setValue('screenshot_profile', profile)}
        health={health}
        forecast={forecast}
        usage={usage}
        refreshingUsage={refreshingUsage}
        onRefreshUsage={refreshUsage}
      />
      <MonitoringSection {...general} />
      {canDo(permissions, 'admins.manage') && (
        <AdminsSection admins={admins} onReload={reloadAdmins} onRemoved={(id) => setAdmins((list) => list.filter((admin) => admin.id !== id))} isSuper={isSuper} groups={groups} users={users} />
      )}
      <AgentsSection users={users} onUsers={(change) => setUsers(change)} />
      <StatusesSection statuses={page.statuses} onChange={(statuses) => setPage((current) => ({ ...current, statuses }))} disabled={!canEdit} />
      <ClientConfigSection values={page.values} onChange={setValue} canEdit={canEdit} connection={page.connection} onGenerated={() => setSaveState('saved')} />
      <NotificationsSection {...general} />
      {isSuper && <AssistantSettingsSection />}
      {isSuper && <DangerZone />}
      <ServerUpdatesCard />
      <AboutSection version={__KORVANE_VERSION__} build={__KORVANE_BUILD_ID__} serverVersion={health?.version ?? ''} />
      {canEdit && (
        <div className="settings-footer">
          <button type="button" className={`button button--primary settings-save is-${saveState}`} disabled={saveState === 'saving'} onClick={save} data-testid="settings-save" data-state={saveState}>
            {saveLabel[saveState]}
          </button>
        </div>
      )}
    </ViewPage>
  );
}

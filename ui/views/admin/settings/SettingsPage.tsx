// The settings page: one scrolling page of sections, loaded at once through the data
// hook when it opens, with one "Save Changes" for the general settings. The page holds
// what those settings are being edited to; every section keeps its own working state.
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../../../i18n';
import { CertificateDialog } from '../../../frame/certificate/CertificateDialog';
import { invokeCommand } from '../../../runtime/bridge';
import { Button } from '../../../runtime/controls/Button';
import { notify } from '../../../runtime/controls/notices';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { canDo, defaultStatuses } from '../../../runtime/permissions';
import { loadAdmins } from '../../../runtime/server/admins';
import { loadHealth } from '../../../runtime/server/health';
import { saveSettings } from '../../../runtime/server/settings';
import { defaultStorageConfig } from '../../../runtime/server/storage';
import { useServerData } from '../../../runtime/server/useServerData';
import { usePermissions, useStatusesSaved } from '../../../runtime/session';
import { AdminsSection } from './admins/AdminsSection';
import { AssistantSettingsSection } from './assistant/AssistantSettingsSection';
import { DangerZone } from './admins/DangerZone';
import { AgentsSection } from './agents/AgentsSection';
import { ClientConfigSection } from './agents/ClientConfigSection';
import { useFlash } from './fields';
import {
  AboutSection,
  MonitoringSection,
  NotificationsSection,
  RetentionSection,
  ServerConnectionSection,
} from './general/GeneralSections';
import { defaultGeneralValues, invalidFields, saveBody, type GeneralKey } from './general/generalModel';
import { ServerUpdatesCard } from './general/ServerUpdates';
import { applyPageLoad, emptyPageLoad, loadSettingsPage, unsavedChanges, type Connection, type PageValues } from './settingsModel';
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
  const { data, state, update, send } = useServerData(loadSettingsPage, [], { initial: emptyPageLoad });
  const loaded = state !== 'loading';
  // The values as the server holds them, and the page's edits over them (none yet: null).
  const stored = loaded ? applyPageLoad(initialValues, data) : initialValues;
  const [edited, setEdited] = useState<PageValues | null>(null);
  // The values of the latest successful save, which the server now holds.
  const [saved, setSaved] = useState<PageValues | null>(null);
  const page = edited ?? saved ?? stored;
  // The fallback address of the client configuration, as typed over the stored one; nothing saves it.
  const [typedConnection, setConnection] = useState<Connection | null>(null);
  const connection = typedConnection ?? stored.connection;
  const edit = (change: (current: PageValues) => PageValues) => setEdited((current) => change(current ?? saved ?? stored));

  const [checkingCertificate, setCheckingCertificate] = useState(false);
  const [testing, setTesting] = useState(false);
  const [tested, setTested] = useFlash<'connected' | 'disconnected' | null>(null);
  const [saveState, setSaveState] = useFlash<SaveState>('idle');

  // Unsaved edits go with the page; the administrator is told so as it closes.
  const unsaved = unsavedChanges(saved ?? stored, page);
  const leaving = useRef({ unsaved, text: '' });
  leaving.current = { unsaved, text: t('settings.unsavedDiscarded') };
  useEffect(
    () => () => {
      if (leaving.current.unsaved) notify({ kind: 'info', text: leaving.current.text, lifetimeMs: 8000 });
    },
    [],
  );

  const setValue = (key: GeneralKey, value: string) => edit((current) => ({ ...current, values: { ...current.values, [key]: value } }));
  const testConnection = async () => {
    setTesting(true);
    try {
      const health = await loadHealth();
      update((current) => ({ ...current, health }));
      setTested('connected');
    } catch {
      setTested('disconnected');
    }
    setTesting(false);
  };
  const certificatePinned = () => {
    setCheckingCertificate(false);
    notify({ kind: 'success', text: t('certificate.pinnedNotice') });
    invokeCommand('get_pin_fingerprint').then(
      (fingerprint) => update((current) => ({ ...current, fingerprint })),
      () => undefined,
    );
  };
  const reloadAdmins = () =>
    loadAdmins().then(
      (admins) => update((current) => ({ ...current, admins })),
      () => undefined,
    );

  const save = async () => {
    if (invalidFields(page.values).length > 0) return setSaveState('invalid');
    setSaveState('saving', true);
    const saving = page;
    try {
      await send(() => saveSettings(saveBody(saving.values, saving.statuses)));
      statusesSaved(saving.statuses);
      setSaved(saving);
      // Edits made while the save ran stay edits; the rest is now what the server holds.
      setEdited((current) => (current === saving ? null : current));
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
  // Nothing is edited before the server's values are in, so that no edit is made over the defaults.
  const general = { values: page.values, onChange: setValue, disabled: !canEdit || !loaded };

  return (
    <ViewPage
      title={t('settings.title')}
      subtitle={t('settings.subtitle')}
      className="settings-page"
      testId="view-settings"
      problem={data.problem}
      data={{ 'data-state': loaded ? 'loaded' : 'loading', 'data-unsaved': unsaved }}
      footer={
        canEdit && (
          <>
            {unsaved && (
              <span className="settings-unsaved" data-testid="settings-unsaved">
                {t('settings.unsaved')}
              </span>
            )}
            <Button
              variant="primary"
              className={`settings-save is-${saveState}`}
              disabled={!loaded || saveState === 'saving'}
              onClick={save}
              testId="settings-save"
              data-state={saveState}
            >
              {saveLabel[saveState]}
            </Button>
          </>
        )
      }
    >
      <ServerConnectionSection
        health={data.health}
        testing={testing}
        tested={tested}
        onTest={testConnection}
        connection={connection}
        onConnection={setConnection}
        fingerprint={data.fingerprint}
        onCheckCertificate={() => setCheckingCertificate(true)}
      />
      {checkingCertificate && <CertificateDialog onClose={() => setCheckingCertificate(false)} onPinned={certificatePinned} />}
      <RetentionSection {...general} />
      <StorageSection {...general} loaded={data} onStored={(storage) => update((current) => ({ ...current, storage }))} />
      <MonitoringSection {...general} />
      {canDo(permissions, 'admins.manage') && (
        <AdminsSection
          admins={data.admins ?? []}
          onReload={reloadAdmins}
          onRemoved={(id) => update((current) => ({ ...current, admins: (current.admins ?? []).filter((admin) => admin.id !== id) }))}
          isSuper={isSuper}
          groups={data.groups ?? []}
          users={data.users ?? []}
        />
      )}
      <AgentsSection
        users={data.users ?? []}
        onUsers={(change) => update((current) => ({ ...current, users: change(current.users ?? []) }))}
      />
      <StatusesSection
        statuses={page.statuses}
        onChange={(statuses) => edit((current) => ({ ...current, statuses }))}
        disabled={general.disabled}
      />
      <ClientConfigSection
        values={page.values}
        onChange={setValue}
        canEdit={canEdit}
        disabled={general.disabled}
        connection={connection}
        onGenerated={() => setSaveState('saved')}
      />
      <NotificationsSection {...general} />
      {isSuper && <AssistantSettingsSection />}
      {isSuper && <DangerZone />}
      <ServerUpdatesCard />
      <AboutSection version={__KORVANE_VERSION__} build={__KORVANE_BUILD_ID__} serverVersion={data.health?.version ?? ''} />
    </ViewPage>
  );
}

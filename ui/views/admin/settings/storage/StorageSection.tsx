// Screenshot storage: the backend, the object-store form with its test and save,
// disk and usage figures, the forecast, the soft quota and the quality profile.
import { useState } from 'react';
import { useI18n } from '../../../../i18n';
import { failureText } from '../../../../runtime/api';
import { Panel } from '../../../../runtime/controls/Panel';
import { NumberInput } from '../../../../runtime/controls/NumberInput';
import { Select } from '../../../../runtime/controls/Select';
import type { Health } from '../../../../runtime/server/health';
import {
  saveStorage,
  testStorage,
  type ScreenshotForecast,
  type StorageBackend,
  type StorageConfig,
  type StorageTestResult,
  type StorageUsage,
} from '../../../../runtime/server/storage';
import { useFlash } from '../fields';
import { profiles, type Profile } from '../general/generalModel';
import { ForecastBox, UsageBox } from './StorageFigures';
import './Storage.css';
import { applyPreset, diskBar, presets, quotaBytes, quotaOf, quotaUnits, type QuotaUnit } from './storageModel';

interface StorageSectionProps {
  config: StorageConfig;
  onConfig: (config: StorageConfig) => void;
  onBackend: (backend: StorageBackend) => void;
  profile: string;
  onProfile: (profile: Profile) => void;
  health: Health | null;
  forecast: ScreenshotForecast | null;
  usage: StorageUsage | null;
  refreshingUsage: boolean;
  onRefreshUsage: () => void;
}

type SaveState = 'idle' | 'saving' | 'saved' | 'failed';

const profileFigures: Record<Profile, [string, string]> = {
  quality: ['~700 KB', '~1 GB'],
  balanced: ['~180 KB', '~200 MB'],
  economy: ['~80 KB', '~90 MB'],
};

export function StorageSection(props: StorageSectionProps) {
  const { config, onConfig, onBackend, profile, onProfile, health, forecast, usage, refreshingUsage, onRefreshUsage } = props;
  const { t } = useI18n();
  const [secret, setSecret] = useState('');
  const [quota, setQuota] = useState(() => quotaOf(config.softQuotaBytes));
  const [saveState, setSaveState] = useFlash<SaveState>('idle');
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<StorageTestResult | null>(null);
  const s3 = config.backend === 's3';
  const withQuota = (): StorageConfig => ({ ...config, softQuotaBytes: quotaBytes(quota.text, quota.unit) });
  const set = (change: Partial<StorageConfig>) => onConfig({ ...config, ...change });

  const runTest = async () => {
    setTesting(true);
    try {
      setResult(await testStorage(withQuota(), secret));
    } catch (error) {
      const failed = { ok: false, error: failureText(error, 'Error') };
      setResult({ list: failed, write: failed, delete: failed });
    }
    setTesting(false);
  };

  const save = async () => {
    setSaveState('saving', true);
    const saved = withQuota();
    try {
      await saveStorage(saved, secret);
      onConfig({ ...saved, hasSecret: saved.hasSecret || secret !== '' });
      setSecret('');
      setSaveState('saved');
      onRefreshUsage();
    } catch {
      setSaveState('failed');
    }
  };

  const saveButton = (
    <button type="button" className="button button--primary" disabled={saveState === 'saving'} onClick={save} data-testid="storage-save">
      {saveState === 'saving' ? t('common.loading') : saveState === 'saved' ? t('settings.storage.saved') : saveState === 'failed' ? t('settings.storage.saveFailed') : t('settings.storage.save')}
    </button>
  );
  const text = (field: 'endpoint' | 'region' | 'bucket' | 'pathPrefix' | 'accessKeyId', label: string, placeholder: string) => (
    <label className="field field--grow">
      <span className="field__label">{label}</span>
      <input className="input" value={config[field]} maxLength={512} placeholder={placeholder} onChange={(event) => set({ [field]: event.target.value })} data-testid={`storage-${field}`} />
    </label>
  );
  const figures = s3 ? undefined : health?.disk;
  const disk = figures ? diskBar(figures.totalGb, figures.usedGb, figures.screenshotsMb) : null;

  return (
    <Panel title={t('settings.section.screenshotStorage')} testId="settings-storage">
      <div className="segmented" role="radiogroup" aria-label={t('settings.storage.backend')}>
        {(['local', 's3'] as const).map((backend) => (
          <button key={backend} type="button" role="radio" aria-checked={config.backend === backend} className={`segmented__option ${config.backend === backend ? 'is-active' : ''}`} onClick={() => onBackend(backend)} data-testid={`storage-backend-${backend}`}>
            {t(backend === 'local' ? 'settings.storage.local' : 'settings.storage.s3')}
          </button>
        ))}
      </div>

      {disk && figures && (
        <div className="storage-disk" data-testid="storage-disk">
          <div className="storage-disk__head">
            <span>{t('settings.storage.diskUsage')}</span>
            <span>{`${figures.usedGb} GB / ${figures.totalGb} GB`}</span>
          </div>
          <div className="storage-bar">
            <span className="storage-bar__system" style={{ width: `${disk.systemPercent}%` }} />
            <span className="storage-bar__shots" style={{ width: `${disk.screenshotsPercent}%` }} />
          </div>
          <div className="storage-legend">
            <span>{t('settings.storage.system', { gb: disk.systemGb })}</span>
            <span>{t('settings.storage.screenshots', { val: disk.screenshots })}</span>
            <span>{t('settings.storage.free', { gb: figures.freeGb })}</span>
          </div>
        </div>
      )}
      {forecast && <ForecastBox forecast={forecast} />}
      {!s3 && !disk && <p className="settings-note">{t('settings.storage.localNote')}</p>}
      {usage && <UsageBox usage={usage} s3={s3} bucket={config.bucket} refreshing={refreshingUsage} onRefresh={onRefreshUsage} />}

      {s3 && (
        <div className="storage-form" data-testid="storage-s3-form">
          <div className="field-row">
            {text('endpoint', t('settings.storage.endpoint'), 'https://s3.us-east-1.amazonaws.com')}
            <Select
              value=""
              onChange={(value: string) => onConfig(applyPreset(config, value))}
              options={[{ value: '', label: t('settings.storage.presetChoose') }, ...presets.map((preset) => ({ value: preset.value, label: t(preset.labelKey) }))]}
              testId="storage-preset"
            />
          </div>
          <div className="field-row">
            {text('region', t('settings.storage.region'), t('settings.storage.s3.region'))}
            {text('bucket', t('settings.storage.bucket'), t('settings.storage.s3.bucket'))}
            {text('pathPrefix', t('settings.storage.pathPrefix'), 'screenshots/')}
          </div>
          <div className="field-row">
            {text('accessKeyId', t('settings.storage.accessKey'), t('settings.storage.s3.accessKey'))}
            <label className="field field--grow">
              <span className="field__label">{t('settings.storage.secretKey')}</span>
              <input
                className="input"
                type="password"
                autoComplete="off"
                value={secret}
                maxLength={512}
                placeholder={config.hasSecret ? '••••••••' : t('settings.storage.s3.secretKey')}
                onChange={(event) => setSecret(event.target.value)}
                data-testid="storage-secret"
              />
              {config.hasSecret && <span className="form-hint" data-testid="storage-secret-held">{t('settings.storage.secretHint')}</span>}
            </label>
          </div>
          <label className="settings-check">
            <input type="checkbox" checked={config.forcePathStyle} onChange={(event) => set({ forcePathStyle: event.target.checked })} data-testid="storage-path-style" />
            {t('settings.storage.forcePathStyle')}
          </label>
          <label className="settings-check">
            <input type="checkbox" checked={config.useSsl} onChange={(event) => set({ useSsl: event.target.checked })} data-testid="storage-ssl" />
            {t('settings.storage.useSsl')}
          </label>
          <span className="field__label">{t('settings.storage.servingMode')}</span>
          <div className="settings-cards">
            {(['presigned', 'proxy'] as const).map((mode) => (
              <button key={mode} type="button" className={`settings-card ${config.servingMode === mode ? 'is-active' : ''}`} onClick={() => set({ servingMode: mode })} data-testid={`storage-serving-${mode}`}>
                <strong>{t(mode === 'proxy' ? 'settings.storage.servingProxy' : 'settings.storage.servingPresigned')}</strong>
                <span>{t(mode === 'proxy' ? 'settings.storage.servingProxyDesc' : 'settings.storage.servingPresignedDesc')}</span>
              </button>
            ))}
          </div>
          <div className="settings-actions">
            <button type="button" className="button button--secondary" disabled={testing} onClick={runTest} data-testid="storage-test">
              {t(testing ? 'common.loading' : 'settings.storage.testConnection')}
            </button>
            {saveButton}
          </div>
          {result && <TestResult result={result} />}
        </div>
      )}

      <div className="field-row storage-quota">
        <label className="field">
          <span className="field__label">{t('settings.storage.softQuota')}</span>
          <NumberInput value={quota.text} min={0} onChange={(text) => setQuota({ ...quota, text })} testId="storage-quota" />
        </label>
        <Select<QuotaUnit>
          value={quota.unit}
          onChange={(unit) => setQuota({ ...quota, unit })}
          options={(Object.keys(quotaUnits) as QuotaUnit[]).map((unit) => ({ value: unit, label: t(`settings.storage.unit${unit}`) }))}
          testId="storage-quota-unit"
        />
        {!s3 && saveButton}
      </div>
      <p className="form-hint">{t('settings.storage.softQuotaHint')}</p>

      <span className="field__label">{t('settings.storage.qualityProfile')}</span>
      <div className="settings-cards">
        {profiles.map((value) => (
          <button key={value} type="button" className={`settings-card ${profile === value ? 'is-active' : ''}`} onClick={() => onProfile(value)} data-testid={`storage-profile-${value}`}>
            <strong>
              {t(`settings.storage.profile.${value}`)}
              {value === 'balanced' && <span className="settings-badge">{t('settings.storage.profile.recommended')}</span>}
            </strong>
            <span>{t(`settings.storage.profile.${value}.desc`)}</span>
            <span className="settings-card__figures">
              {t('settings.storage.profile.perScreenshot')}: {profileFigures[value][0]} · {t('settings.storage.profile.perUserDay')}: {profileFigures[value][1]}
            </span>
          </button>
        ))}
      </div>
      <p className="settings-note">{t('settings.storage.profile.note')}</p>
    </Panel>
  );
}

function TestResult({ result }: { result: StorageTestResult }) {
  const { t } = useI18n();
  const rows = [
    [result.list, 'settings.storage.testListOk', 'settings.storage.testListFail', 'list'],
    [result.write, 'settings.storage.testWriteOk', 'settings.storage.testWriteFail', 'write'],
    [result.delete, 'settings.storage.testDeleteOk', 'settings.storage.testDeleteFail', 'delete'],
  ] as const;
  const passed = result.list.ok && result.write.ok && result.delete.ok;
  return (
    <div className="storage-test" data-testid="storage-test-result" data-passed={passed}>
      {rows.map(([check, okKey, failKey, id]) => (
        <div key={id} className={check.ok ? 'storage-test__ok' : 'storage-test__fail'} data-testid={`storage-test-${id}`}>
          {check.ok ? '✓ ' : '✗ '}
          {check.ok ? t(okKey) : t(failKey, { err: check.error })}
        </div>
      ))}
      <span className={`settings-badge ${passed ? 'is-safe' : 'is-danger'}`}>{t(passed ? 'settings.storage.testAllPassed' : 'settings.storage.testFailed')}</span>
    </div>
  );
}

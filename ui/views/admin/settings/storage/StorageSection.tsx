// Screenshot storage: the backend, the object-store form with its test and save,
// disk and usage figures, the forecast, the soft quota and the quality profile.
import { useState } from 'react';
import { useI18n } from '../../../../i18n';
import { failureText } from '../../../../runtime/api';
import { Button } from '../../../../runtime/controls/Button';
import { Checkbox } from '../../../../runtime/controls/Checkbox';
import { Field } from '../../../../runtime/controls/Field';
import { NumberInput } from '../../../../runtime/controls/NumberInput';
import { Panel } from '../../../../runtime/controls/Panel';
import { RadioGroup } from '../../../../runtime/controls/RadioGroup';
import { SegmentedControl } from '../../../../runtime/controls/SegmentedControl';
import { Select } from '../../../../runtime/controls/Select';
import { TextInput } from '../../../../runtime/controls/TextInput';
import {
  defaultStorageConfig,
  loadStorageUsage,
  saveStorage,
  testStorage,
  type StorageBackend,
  type StorageConfig,
  type StorageTestResult,
  type StorageUsage,
} from '../../../../runtime/server/storage';
import { useFlash } from '../fields';
import { profiles, type GeneralKey, type GeneralValues, type Profile } from '../general/generalModel';
import type { PageLoad } from '../settingsModel';
import { ForecastBox, UsageBox } from './StorageFigures';
import './Storage.css';
import { applyPreset, diskBar, presets, quotaBytes, quotaOf, quotaUnits, type QuotaUnit } from './storageModel';

interface StorageSectionProps {
  values: GeneralValues;
  onChange: (key: GeneralKey, value: string) => void;
  disabled: boolean;
  /** The page's load: the stored configuration, the disk figures, the forecast and the usage. */
  loaded: Pick<PageLoad, 'storage' | 'health' | 'forecast' | 'usage'>;
  /** The configuration the server holds after a save here. */
  onStored: (config: StorageConfig) => void;
}

type SaveState = 'idle' | 'saving' | 'saved' | 'failed';

const profileFigures: Record<Profile, [string, string]> = {
  quality: ['~700 KB', '~1 GB'],
  balanced: ['~180 KB', '~200 MB'],
  economy: ['~80 KB', '~90 MB'],
};

export function StorageSection({ values, onChange, disabled, loaded, onStored }: StorageSectionProps) {
  const { t } = useI18n();
  // The object-store form and the quota as edited here, over what the server holds.
  const stored = loaded.storage ?? defaultStorageConfig;
  const [edited, setEdited] = useState<StorageConfig | null>(null);
  const [editedQuota, setQuota] = useState<{ text: string; unit: QuotaUnit } | null>(null);
  const [secret, setSecret] = useState('');
  const [saveState, setSaveState] = useFlash<SaveState>('idle');
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<StorageTestResult | null>(null);
  // The usage as refreshed here, once it has been.
  const [usage, setUsage] = useState<{ value: StorageUsage | null } | null>(null);
  const [refreshingUsage, setRefreshingUsage] = useState(false);

  const backend = values.screenshot_storage === 's3' ? 's3' : 'local';
  const config: StorageConfig = { ...(edited ?? stored), backend };
  const quota = editedQuota ?? quotaOf(config.softQuotaBytes);
  const s3 = backend === 's3';
  const withQuota = (): StorageConfig => ({ ...config, softQuotaBytes: quotaBytes(quota.text, quota.unit) });
  const set = (change: Partial<StorageConfig>) => setEdited({ ...config, ...change });

  const refreshUsage = () => {
    setRefreshingUsage(true);
    loadStorageUsage()
      .then(
        (value) => setUsage({ value }),
        () => setUsage({ value: null }),
      )
      .finally(() => setRefreshingUsage(false));
  };
  const chooseBackend = (next: StorageBackend) => {
    onChange('screenshot_storage', next);
    refreshUsage();
  };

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
    const saving = withQuota();
    try {
      await saveStorage(saving, secret);
      onStored({ ...saving, hasSecret: saving.hasSecret || secret !== '' });
      setEdited(null);
      setQuota(null);
      setSecret('');
      setSaveState('saved');
      refreshUsage();
    } catch {
      setSaveState('failed');
    }
  };

  const saveButton = (
    <Button variant="primary" disabled={disabled || saveState === 'saving'} onClick={save} testId="storage-save">
      {saveState === 'saving'
        ? t('common.loading')
        : saveState === 'saved'
          ? t('settings.storage.saved')
          : saveState === 'failed'
            ? t('settings.storage.saveFailed')
            : t('settings.storage.save')}
    </Button>
  );
  const text = (field: 'endpoint' | 'region' | 'bucket' | 'pathPrefix' | 'accessKeyId', label: string, placeholder: string) => (
    <Field label={label} grow>
      <TextInput
        value={config[field]}
        maxLength={512}
        placeholder={placeholder}
        disabled={disabled}
        onChange={(value) => set({ [field]: value })}
        testId={`storage-${field}`}
      />
    </Field>
  );
  const figures = s3 ? undefined : loaded.health?.disk;
  const disk = figures ? diskBar(figures.totalGb, figures.usedGb, figures.screenshotsMb) : null;
  const shownUsage = usage ? usage.value : loaded.usage;

  return (
    <Panel title={t('settings.section.screenshotStorage')} testId="settings-storage">
      <SegmentedControl
        label={t('settings.storage.backend')}
        options={(['local', 's3'] as const).map((value) => ({
          value,
          label: t(value === 'local' ? 'settings.storage.local' : 'settings.storage.s3'),
          testId: `storage-backend-${value}`,
        }))}
        value={backend}
        onChange={chooseBackend}
        disabled={disabled}
      />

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
      {loaded.forecast && <ForecastBox forecast={loaded.forecast} />}
      {!s3 && !disk && <p className="settings-note">{t('settings.storage.localNote')}</p>}
      {shownUsage && <UsageBox usage={shownUsage} s3={s3} bucket={config.bucket} refreshing={refreshingUsage} onRefresh={refreshUsage} />}

      {s3 && (
        <div className="storage-form" data-testid="storage-s3-form">
          <div className="field-row storage-endpoint">
            {text('endpoint', t('settings.storage.endpoint'), 'https://s3.us-east-1.amazonaws.com')}
            <Select
              value=""
              onChange={(value: string) => setEdited(applyPreset(config, value))}
              options={[
                { value: '', label: t('settings.storage.presetChoose') },
                ...presets.map((preset) => ({ value: preset.value, label: t(preset.labelKey) })),
              ]}
              disabled={disabled}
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
            <Field
              label={t('settings.storage.secretKey')}
              grow
              hint={config.hasSecret && t('settings.storage.secretHint')}
              hintTestId="storage-secret-held"
            >
              <TextInput
                type="password"
                autoComplete="off"
                value={secret}
                maxLength={512}
                disabled={disabled}
                placeholder={config.hasSecret ? '••••••••' : t('settings.storage.s3.secretKey')}
                onChange={setSecret}
                testId="storage-secret"
              />
            </Field>
          </div>
          <Checkbox
            label={t('settings.storage.forcePathStyle')}
            checked={config.forcePathStyle}
            disabled={disabled}
            onChange={(forcePathStyle) => set({ forcePathStyle })}
            testId="storage-path-style"
          />
          <Checkbox
            label={t('settings.storage.useSsl')}
            checked={config.useSsl}
            disabled={disabled}
            onChange={(useSsl) => set({ useSsl })}
            testId="storage-ssl"
          />
          <span className="field__label">{t('settings.storage.servingMode')}</span>
          <RadioGroup
            look="cards"
            label={t('settings.storage.servingMode')}
            options={(['presigned', 'proxy'] as const).map((mode) => ({
              value: mode,
              label: t(mode === 'proxy' ? 'settings.storage.servingProxy' : 'settings.storage.servingPresigned'),
              description: t(mode === 'proxy' ? 'settings.storage.servingProxyDesc' : 'settings.storage.servingPresignedDesc'),
              testId: `storage-serving-${mode}`,
            }))}
            value={config.servingMode}
            onChange={(servingMode) => set({ servingMode })}
            disabled={disabled}
          />
          <div className="settings-actions">
            <Button variant="secondary" disabled={disabled || testing} onClick={runTest} testId="storage-test">
              {t(testing ? 'common.loading' : 'settings.storage.testConnection')}
            </Button>
            {saveButton}
          </div>
          {result && <TestResult result={result} />}
        </div>
      )}

      <div className="field-row storage-quota">
        <Field label={t('settings.storage.softQuota')}>
          <NumberInput
            value={quota.text}
            min={0}
            disabled={disabled}
            onChange={(value) => setQuota({ ...quota, text: value })}
            testId="storage-quota"
          />
        </Field>
        <Select<QuotaUnit>
          value={quota.unit}
          onChange={(unit) => setQuota({ ...quota, unit })}
          options={(Object.keys(quotaUnits) as QuotaUnit[]).map((unit) => ({ value: unit, label: t(`settings.storage.unit${unit}`) }))}
          disabled={disabled}
          testId="storage-quota-unit"
        />
        {!s3 && saveButton}
      </div>
      <p className="form-hint">{t('settings.storage.softQuotaHint')}</p>

      <span className="field__label">{t('settings.storage.qualityProfile')}</span>
      <RadioGroup<Profile>
        look="cards"
        label={t('settings.storage.qualityProfile')}
        options={profiles.map((value) => ({
          value,
          label: (
            <>
              {t(`settings.storage.profile.${value}`)}
              {value === 'balanced' && <span className="settings-badge">{t('settings.storage.profile.recommended')}</span>}
            </>
          ),
          description: t(`settings.storage.profile.${value}.desc`),
          extra: (
            <span className="settings-card__figures">
              {t('settings.storage.profile.perScreenshot')}: {profileFigures[value][0]} · {t('settings.storage.profile.perUserDay')}:{' '}
              {profileFigures[value][1]}
            </span>
          ),
          testId: `storage-profile-${value}`,
        }))}
        value={values.screenshot_profile as Profile}
        onChange={(profile) => onChange('screenshot_profile', profile)}
        disabled={disabled}
      />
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
      <span className={`settings-badge ${passed ? 'is-safe' : 'is-danger'}`}>
        {t(passed ? 'settings.storage.testAllPassed' : 'settings.storage.testFailed')}
      </span>
    </div>
  );
}

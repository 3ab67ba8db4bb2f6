// The forecast and usage boxes of the storage section.
import { useI18n } from '../../../../i18n';
import { localeForLang } from '../../../../runtime/dates';
import type { ScreenshotForecast, StorageUsage } from '../../../../runtime/server/storage';
import { formatBytes, sharePercent } from './storageModel';
import { Button } from '../../../../runtime/controls/Button';

export function ForecastBox({ forecast }: { forecast: ScreenshotForecast }) {
  const { t, lang } = useI18n();
  const grouped = (value: number) => value.toLocaleString(localeForLang(lang));
  if (forecast.last7dCount <= 0) {
    return (
      <div className="storage-box" data-testid="storage-forecast">
        <strong>{t('settings.forecast.title')}</strong>
        <p className="settings-note">{t('settings.forecast.empty')}</p>
      </div>
    );
  }
  const day = forecast.last7dBytes / 7;
  const cards = [
    [
      t('settings.forecast.perDay'),
      day,
      t('settings.forecast.perUser', { size: formatBytes(forecast.activeAgents > 0 ? day / forecast.activeAgents : 0) }),
    ],
    [t('settings.forecast.perWeek'), day * 7, t('settings.forecast.weekNote')],
    [t('settings.forecast.perMonth'), day * 30, t('settings.forecast.monthNote')],
    [
      t('settings.forecast.atRetention'),
      day * forecast.retentionDays,
      t('settings.forecast.retentionDays', { days: forecast.retentionDays }),
    ],
  ] as const;
  const profileKey =
    forecast.profile === 'quality'
      ? 'settings.storage.profile.quality'
      : forecast.profile === 'economy'
        ? 'settings.storage.profile.economy'
        : 'settings.storage.profile.balanced';
  return (
    <div className="storage-box" data-testid="storage-forecast">
      <strong>{t('settings.forecast.title')}</strong>
      <div className="storage-cards">
        {cards.map(([label, bytes, note], index) => (
          <div key={label} className={`storage-card ${index === 3 ? 'is-highlighted' : ''}`}>
            <span className="storage-card__label">{label}</span>
            <span className="storage-card__value">{formatBytes(bytes)}</span>
            <span className="storage-card__note">{note}</span>
          </div>
        ))}
      </div>
      <p className="settings-note">
        {t('settings.forecast.based', {
          count: grouped(forecast.last7dCount),
          agents: forecast.last7dActiveUsers,
          s: forecast.last7dActiveUsers === 1 ? '' : 's',
        })}
        <strong>{t(profileKey)}</strong>
        {t('settings.forecast.totalStored', { size: formatBytes(forecast.totalBytes), count: grouped(forecast.totalCount) })}
      </p>
    </div>
  );
}

interface UsageBoxProps {
  usage: StorageUsage;
  s3: boolean;
  bucket: string;
  refreshing: boolean;
  onRefresh: () => void;
}

export function UsageBox({ usage, s3, bucket, refreshing, onRefresh }: UsageBoxProps) {
  const { t, lang } = useI18n();
  const grouped = (value: number) => value.toLocaleString(localeForLang(lang));
  const knownTotal = !s3 && usage.totalBytes > 0;
  const growth = usage.dailyGrowthBytes > 0;
  const row = (label: string, value: string, id: string) => (
    <div className="storage-usage__row">
      <span>{label}</span>
      <span data-testid={`storage-usage-${id}`}>{value}</span>
    </div>
  );
  return (
    <div className="storage-box" data-testid="storage-usage">
      <div className="storage-usage__head">
        <strong>{s3 ? `S3 · ${bucket || '—'}` : t('settings.storage.local')}</strong>
        <Button
          variant="ghost"
          size="small"
          disabled={refreshing}
          title={t('settings.storage.usageRefresh')}
          onClick={onRefresh}
          testId="storage-usage-refresh"
        >
          ⟳
        </Button>
      </div>
      {row(
        t('settings.storage.usageUsed'),
        formatBytes(usage.usedBytes) +
          (s3 && usage.objectCount > 0 ? ` · ${grouped(usage.objectCount)} ${t('settings.storage.usageObjects')}` : ''),
        'used',
      )}
      {knownTotal && (
        <>
          <div className="storage-bar">
            <span className="storage-bar__shots" style={{ width: `${sharePercent(usage.usedBytes, usage.totalBytes)}%` }} />
          </div>
          {row(t('settings.storage.usageFree'), formatBytes(usage.totalBytes - usage.usedBytes), 'free')}
        </>
      )}
      {growth &&
        row(
          t('settings.storage.usageGrowth'),
          `+${formatBytes(usage.dailyGrowthBytes)}/day` +
            (s3 && usage.dailyGrowthCount > 0 ? ` · +${grouped(usage.dailyGrowthCount)} ${t('settings.storage.usageObjects')}/day` : ''),
          'growth',
        )}
      {s3 && usage.projection30Bytes > 0 && row(t('settings.storage.usageProj30'), formatBytes(usage.projection30Bytes), 'proj30')}
      {s3 && usage.projection365Bytes > 0 && row(t('settings.storage.usageProj365'), formatBytes(usage.projection365Bytes), 'proj365')}
      {knownTotal &&
        growth &&
        row(
          t('settings.storage.usageDaysToFull'),
          t('settings.forecast.retentionDays', { days: Math.floor((usage.totalBytes - usage.usedBytes) / usage.dailyGrowthBytes) }),
          'days-full',
        )}
      {usage.softQuotaBytes > 0 && (
        <>
          {row(
            t('settings.storage.usageDaysToQuota'),
            usage.daysUntilQuota === null ? '—' : t('settings.forecast.retentionDays', { days: usage.daysUntilQuota }),
            'days-quota',
          )}
          <div className="storage-bar storage-bar--thin">
            <span className="storage-bar__shots" style={{ width: `${sharePercent(usage.usedBytes, usage.softQuotaBytes)}%` }} />
          </div>
        </>
      )}
      {s3 && usage.totalBytes <= 0 && <p className="settings-note">{t('settings.storage.usageUnlimited')}</p>}
    </div>
  );
}

// The screenshot storage section's arithmetic: the soft quota in a unit, byte sizes,
// the S3 presets, the disk bar and the forecast cards.
import type { TranslationKey } from '../../../../i18n';
import type { StorageConfig } from '../../../../runtime/server/storage';

export const quotaUnits = { MB: 1024 ** 2, GB: 1024 ** 3, TB: 1024 ** 4 } as const;
export type QuotaUnit = keyof typeof quotaUnits;

/** The number times the unit, rounded; anything not finite or not above 0 means no quota. */
export function quotaBytes(text: string, unit: QuotaUnit): number {
  const value = text.trim() === '' ? NaN : Number(text);
  if (!Number.isFinite(value) || value <= 0) return 0;
  const bytes = Math.round(value * quotaUnits[unit]);
  return Number.isSafeInteger(bytes) ? bytes : 0;
}

/** A stored quota in the largest unit that holds it whole (MB rounded otherwise). */
export function quotaOf(bytes: number): { text: string; unit: QuotaUnit } {
  if (bytes <= 0) return { text: '0', unit: 'GB' };
  if (bytes % quotaUnits.TB === 0) return { text: String(bytes / quotaUnits.TB), unit: 'TB' };
  if (bytes % quotaUnits.GB === 0) return { text: String(bytes / quotaUnits.GB), unit: 'GB' };
  return { text: String(Math.round(bytes / quotaUnits.MB)), unit: 'MB' };
}

const sizeUnits = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

export function formatBytes(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < sizeUnits.length - 1) {
    value /= 1024;
    unit++;
  }
  const digits = value >= 100 || unit === 0 ? 0 : value >= 10 ? 1 : 2;
  return `${value.toFixed(digits)} ${sizeUnits[unit]}`;
}

export interface Preset {
  value: string;
  labelKey: TranslationKey;
  endpoint: string;
  region: string;
  forcePathStyle: boolean;
  useSsl: boolean;
}

/** The providers' published S3-compatible endpoints for the regions named. */
export const presets: readonly Preset[] = [
  {
    value: 'aws-us-east-1',
    labelKey: 'settings.storage.presetAwsUsEast',
    endpoint: 'https://s3.us-east-1.amazonaws.com',
    region: 'us-east-1',
    forcePathStyle: false,
    useSsl: true,
  },
  {
    value: 'aws-eu-central-1',
    labelKey: 'settings.storage.presetAwsEu',
    endpoint: 'https://s3.eu-central-1.amazonaws.com',
    region: 'eu-central-1',
    forcePathStyle: false,
    useSsl: true,
  },
  {
    value: 'do-spaces',
    labelKey: 'settings.storage.presetDoSpaces',
    endpoint: 'https://nyc3.digitaloceanspaces.com',
    region: 'nyc3',
    forcePathStyle: false,
    useSsl: true,
  },
  {
    value: 'backblaze-b2',
    labelKey: 'settings.storage.presetB2',
    endpoint: 'https://s3.us-west-002.backblazeb2.com',
    region: 'us-west-002',
    forcePathStyle: true,
    useSsl: true,
  },
  {
    value: 'wasabi',
    labelKey: 'settings.storage.presetWasabi',
    endpoint: 'https://s3.wasabisys.com',
    region: 'us-east-1',
    forcePathStyle: false,
    useSsl: true,
  },
  {
    value: 'cloudflare-r2',
    labelKey: 'settings.storage.presetR2',
    endpoint: 'https://<ACCOUNT_ID>.r2.cloudflarestorage.com',
    region: 'auto',
    forcePathStyle: true,
    useSsl: true,
  },
  { value: 'minio', labelKey: 'settings.storage.presetMinio', endpoint: '', region: '', forcePathStyle: true, useSsl: true },
];

/** A preset fills the endpoint, region, path-style and SSL fields and leaves the rest. */
export function applyPreset(config: StorageConfig, value: string): StorageConfig {
  const preset = presets.find((entry) => entry.value === value);
  if (!preset) return config;
  const { endpoint, region, forcePathStyle, useSsl } = preset;
  return { ...config, endpoint, region, forcePathStyle, useSsl };
}

export interface DiskBar {
  systemPercent: number;
  screenshotsPercent: number;
  systemGb: string;
  screenshots: string;
}

export function diskBar(totalGb: number, usedGb: number, screenshotsMb: number): DiskBar {
  const screenshotsGb = screenshotsMb / 1024;
  return {
    systemPercent: Math.max(0, ((usedGb - screenshotsGb) / totalGb) * 100),
    screenshotsPercent: (screenshotsGb / totalGb) * 100,
    systemGb: Math.max(0, usedGb - screenshotsGb).toFixed(1),
    screenshots: screenshotsMb < 1024 ? `${screenshotsMb} MB` : `${screenshotsGb.toFixed(1)} GB`,
  };
}

/** A share in percent, at most 100. */
export const sharePercent = (part: number, whole: number): number => (whole > 0 ? Math.min(100, (part / whole) * 100) : 0);

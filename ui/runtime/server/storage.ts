// Where the server keeps screenshots ("/api/settings/screenshot-storage"), how much
// they take ("/api/settings/storage-usage") and how fast they grow ("/api/screenshots/forecast").
import { apiGet, apiPost } from '../api';
import { isRecord } from '../records';
import { flagOf, numberOf, textOf } from './read';

export type StorageBackend = 'local' | 's3';
export type ServingMode = 'presigned' | 'proxy';

export interface StorageConfig {
  backend: StorageBackend;
  endpoint: string;
  region: string;
  bucket: string;
  accessKeyId: string;
  /** Read only: the server holds a secret; the secret itself never comes back. */
  hasSecret: boolean;
  pathPrefix: string;
  forcePathStyle: boolean;
  useSsl: boolean;
  servingMode: ServingMode;
  softQuotaBytes: number;
}

export const defaultStorageConfig: StorageConfig = {
  backend: 'local',
  endpoint: '',
  region: 'us-east-1',
  bucket: '',
  accessKeyId: '',
  hasSecret: false,
  pathPrefix: '',
  forcePathStyle: true,
  useSsl: true,
  servingMode: 'presigned',
  softQuotaBytes: 0,
};

const wholeBytes = (value: unknown): number => {
  const bytes = numberOf(value);
  return Number.isSafeInteger(bytes) && bytes > 0 ? bytes : 0;
};

export function readStorageConfig(answer: unknown): StorageConfig {
  if (!isRecord(answer)) throw new Error('unexpected answer: no storage configuration');
  return {
    backend: answer.backend === 's3' ? 's3' : 'local',
    endpoint: textOf(answer.s3_endpoint),
    region: typeof answer.s3_region === 'string' ? answer.s3_region : 'us-east-1',
    bucket: textOf(answer.s3_bucket),
    accessKeyId: textOf(answer.s3_access_key_id),
    hasSecret: flagOf(answer.has_secret),
    pathPrefix: textOf(answer.s3_path_prefix),
    forcePathStyle: answer.s3_force_path_style !== false,
    useSsl: answer.s3_use_ssl !== false,
    servingMode: answer.serving_mode === 'proxy' ? 'proxy' : 'presigned',
    softQuotaBytes: wholeBytes(answer.soft_quota_bytes),
  };
}

/** The body of both the test and the save: the form's values; an empty secret keeps the saved one. */
export function storageRequestBody(config: StorageConfig, secret: string) {
  return {
    backend: config.backend,
    s3_endpoint: config.endpoint,
    s3_region: config.region,
    s3_bucket: config.bucket,
    s3_access_key_id: config.accessKeyId,
    s3_secret_access_key: secret,
    s3_path_prefix: config.pathPrefix,
    s3_force_path_style: config.forcePathStyle,
    s3_use_ssl: config.useSsl,
    serving_mode: config.servingMode,
    soft_quota_bytes: config.softQuotaBytes,
  };
}

export interface StorageCheck {
  ok: boolean;
  error: string;
}

export interface StorageTestResult {
  list: StorageCheck;
  write: StorageCheck;
  delete: StorageCheck;
}

export function readStorageTest(answer: unknown): StorageTestResult {
  const record = isRecord(answer) ? answer : {};
  const check = (name: string): StorageCheck => ({
    ok: flagOf(record[`${name}_ok`]),
    error: textOf(record[`${name}_error`]),
  });
  return { list: check('list'), write: check('write'), delete: check('delete') };
}

export const loadStorageConfig = (): Promise<StorageConfig> => apiGet('/api/settings/screenshot-storage').then(readStorageConfig);

export const testStorage = (config: StorageConfig, secret: string): Promise<StorageTestResult> =>
  apiPost('/api/settings/screenshot-storage/test', storageRequestBody(config, secret)).then(readStorageTest);

export const saveStorage = (config: StorageConfig, secret: string): Promise<unknown> =>
  apiPost('/api/settings/screenshot-storage', storageRequestBody(config, secret));

export interface StorageUsage {
  backend: string;
  usedBytes: number;
  totalBytes: number;
  softQuotaBytes: number;
  dailyGrowthBytes: number;
  dailyGrowthCount: number;
  objectCount: number;
  projection30Bytes: number;
  projection365Bytes: number;
  daysUntilQuota: number | null;
}

export function readStorageUsage(answer: unknown): StorageUsage {
  if (!isRecord(answer)) throw new Error('unexpected answer: no storage usage');
  const days = answer.days_until_quota;
  return {
    backend: textOf(answer.backend),
    usedBytes: numberOf(answer.used_bytes),
    totalBytes: numberOf(answer.total_bytes),
    softQuotaBytes: numberOf(answer.soft_quota_bytes),
    dailyGrowthBytes: numberOf(answer.daily_growth_bytes),
    dailyGrowthCount: numberOf(answer.daily_growth_count),
    objectCount: numberOf(answer.object_count),
    projection30Bytes: numberOf(answer.projection_30_days_bytes),
    projection365Bytes: numberOf(answer.projection_365_days_bytes),
    daysUntilQuota: typeof days === 'number' && Number.isFinite(days) ? days : null,
  };
}

export const loadStorageUsage = (): Promise<StorageUsage> => apiGet('/api/settings/storage-usage').then(readStorageUsage);

export interface ScreenshotForecast {
  last7dCount: number;
  last7dBytes: number;
  last7dActiveUsers: number;
  activeAgents: number;
  retentionDays: number;
  profile: string;
  totalBytes: number;
  totalCount: number;
}

export function readForecast(answer: unknown): ScreenshotForecast {
  if (!isRecord(answer)) throw new Error('unexpected answer: no forecast');
  return {
    last7dCount: numberOf(answer.last_7d_count),
    last7dBytes: numberOf(answer.last_7d_bytes),
    last7dActiveUsers: numberOf(answer.last_7d_active_users),
    activeAgents: numberOf(answer.active_agents),
    retentionDays: numberOf(answer.retention_days),
    profile: textOf(answer.profile),
    totalBytes: numberOf(answer.total_bytes),
    totalCount: numberOf(answer.total_count),
  };
}

export const loadForecast = (): Promise<ScreenshotForecast> => apiGet('/api/screenshots/forecast').then(readForecast);

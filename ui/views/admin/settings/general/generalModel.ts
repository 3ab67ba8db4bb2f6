// The general settings that "Save Changes" stores: their keys in save order, the
// defaults shown until the server's values arrive, the limits of the number fields,
// and the body of the save.
import type { TranslationKey, TranslationParams } from '../../../../i18n';
import type { InactivityStatus } from '../../../../runtime/permissions';
import type { SettingPair } from '../../../../runtime/server/settings';

/** Every key of the save, in the order in which it is sent. */
export const savedKeys = [
  'log_retention_days',
  'screenshot_retention_days',
  'screenshot_storage',
  'screenshot_profile',
  'collection_interval',
  'batch_interval',
  'batch_size',
  'alert_disconnect',
  'alert_disk',
  'disk_threshold',
  'auto_cleanup',
  'screenshot_interval',
  'inactivity_timeout',
  'inactivity_statuses',
] as const;

export type SavedKey = (typeof savedKeys)[number];
/** The keys edited as texts; the status list is kept as a list. */
export type GeneralKey = Exclude<SavedKey, 'inactivity_statuses'>;
export type GeneralValues = Record<GeneralKey, string>;

export const switchKeys = ['auto_cleanup', 'alert_disconnect', 'alert_disk'] as const satisfies readonly GeneralKey[];
export const profiles = ['quality', 'balanced', 'economy'] as const;
export type Profile = (typeof profiles)[number];

export const defaultGeneralValues: GeneralValues = {
  log_retention_days: '90',
  screenshot_retention_days: '90',
  auto_cleanup: 'true',
  screenshot_storage: 'local',
  screenshot_profile: 'balanced',
  collection_interval: '5',
  batch_interval: '10',
  batch_size: '100',
  screenshot_interval: '30',
  inactivity_timeout: '60',
  alert_disconnect: 'true',
  alert_disk: 'true',
  disk_threshold: '90',
};

export interface NumberLimits {
  min: number;
  max?: number;
}

/** The whole-number fields with their limits (also the bounds of their step buttons). */
export const numberLimits = {
  log_retention_days: { min: 1 },
  screenshot_retention_days: { min: 1 },
  collection_interval: { min: 1 },
  batch_interval: { min: 1 },
  batch_size: { min: 10 },
  screenshot_interval: { min: 5 },
  inactivity_timeout: { min: 10 },
  disk_threshold: { min: 50, max: 99 },
} as const satisfies Partial<Record<GeneralKey, NumberLimits>>;

export type NumberKey = keyof typeof numberLimits;
export const numberKeys = Object.keys(numberLimits) as NumberKey[];

export interface FieldProblem {
  key: TranslationKey;
  params?: TranslationParams;
}

/** What is wrong with a number field's text, or null when the server may have it. */
export function fieldProblem(text: string, { min, max }: NumberLimits): FieldProblem | null {
  const trimmed = text.trim();
  const value = /^[+-]?\d+$/.test(trimmed) ? Number(trimmed) : NaN;
  const inRange = Number.isSafeInteger(value) && value >= min && (max === undefined || value <= max);
  if (inRange) return null;
  if (!Number.isSafeInteger(value)) return { key: 'settings.field.wholeNumber' };
  return max === undefined ? { key: 'settings.field.atLeast', params: { min } } : { key: 'settings.field.between', params: { min, max } };
}

/** Number fields drawn only while a switch is on; a hidden field keeps its text but is not checked. */
const shownWith: Partial<Record<NumberKey, (typeof switchKeys)[number]>> = { disk_threshold: 'alert_disk' };

/** Whether a number field is on the page with these values. */
export const fieldShown = (values: GeneralValues, key: NumberKey): boolean => {
  const gate = shownWith[key];
  return gate === undefined || values[gate] === 'true';
};

/** The shown number fields whose text may not be saved. */
export const invalidFields = (values: GeneralValues): NumberKey[] =>
  numberKeys.filter((key) => fieldShown(values, key) && fieldProblem(values[key], numberLimits[key]) !== null);

/** The server's values taken into the page: unknown profiles and unparsable lists are ignored. */
export function applyServerSettings(
  values: GeneralValues,
  statuses: readonly InactivityStatus[],
  server: ReadonlyMap<string, string>,
): { values: GeneralValues; statuses: readonly InactivityStatus[] } {
  const next = { ...values };
  for (const key of Object.keys(defaultGeneralValues) as GeneralKey[]) {
    const value = server.get(key);
    if (value === undefined) continue;
    if (key === 'screenshot_profile' && !(profiles as readonly string[]).includes(value)) continue;
    next[key] = (switchKeys as readonly string[]).includes(key) ? String(value === 'true') : value;
  }
  return { values: next, statuses: parseStatusList(server.get('inactivity_statuses')) ?? statuses };
}

/** A stored status list; null unless it parses as a non-empty list of statuses. */
export function parseStatusList(text: string | undefined): InactivityStatus[] | null {
  if (text === undefined) return null;
  let list: unknown;
  try {
    list = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(list) || list.length === 0) return null;
  const statuses = list.filter(
    (item): item is InactivityStatus =>
      typeof item === 'object' &&
      item !== null &&
      typeof item.id === 'string' &&
      typeof item.label === 'string' &&
      typeof item.color === 'string',
  );
  return statuses.length > 0 ? statuses.map(({ id, label, color }) => ({ id, label, color })) : null;
}

/** The body of "Save Changes": every key in save order, switches as "true" or "false". */
export function saveBody(values: GeneralValues, statuses: readonly InactivityStatus[]): SettingPair[] {
  return savedKeys.map((key) => ({
    key,
    value:
      key === 'inactivity_statuses' ? JSON.stringify(statuses.map(({ id, label, color }) => ({ id, label, color }))) : values[key].trim(),
  }));
}

/** The notice after "Check now", by the server's outcome. */
export function checkOutcomeText(outcome: string, detail: string): FieldProblem {
  switch (outcome) {
    case 'installing':
      return { key: 'settings.updater.outcomeInstalling', params: { version: detail } };
    case 'up_to_date':
      return { key: 'settings.updater.outcomeUpToDate', params: { version: detail } };
    case 'disabled':
      return { key: 'settings.updater.outcomeDisabled', params: { version: detail } };
    case 'no_target':
      return { key: 'settings.updater.outcomeNoTarget' };
    default:
      return { key: 'settings.updater.outcomeDone' };
  }
}

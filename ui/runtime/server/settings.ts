// The server's general settings ("/api/settings"): key-value pairs of texts.
import { apiGet, apiPost } from '../api';
import { readList } from './read';

export interface SettingPair {
  key: string;
  value: string;
}

/** The pairs whose key and value are texts; an answer without a list fails the load. */
export function readSettings(answer: unknown): Map<string, string> {
  const list = readList(answer, 'settings');
  if (!list) throw new Error('unexpected answer: no list "settings"');
  const pairs = list.filter((item) => typeof item.key === 'string' && typeof item.value === 'string');
  return new Map(pairs.map((item) => [item.key as string, item.value as string]));
}

export const loadSettings = (): Promise<Map<string, string>> => apiGet('/api/settings').then(readSettings);

export const saveSettings = (settings: readonly SettingPair[]): Promise<unknown> => apiPost('/api/settings', { settings });

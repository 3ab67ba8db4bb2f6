// Keystrokes that the agents captured ("/api/keylogs"), one entry per burst of typing.
import { apiGet } from '../api';
import { withQuery } from './query';
import { readPage, textOf, type Item, type Page } from './read';

export interface KeylogRecord {
  id: string;
  userId: string;
  userName: string;
  appName: string;
  windowTitle: string;
  timestamp: string;
  text: string;
}

export function readKeylog(item: Item): KeylogRecord {
  return {
    id: textOf(item.id),
    userId: textOf(item.user_id),
    userName: textOf(item.user_name),
    appName: textOf(item.app_name),
    windowTitle: textOf(item.window_title),
    timestamp: textOf(item.timestamp),
    text: textOf(item.text),
  };
}

export interface KeylogQuery {
  page: number;
  perPage: number;
  /** "all" for every user. */
  userId: string;
  /** YYYY-MM-DD, or empty for every day. */
  day: string;
  search: string;
}

export function keylogsEndpoint(query: KeylogQuery): string {
  const day = query.day || undefined;
  return withQuery('/api/keylogs', [
    ['page', query.page],
    ['per_page', query.perPage],
    ['user_id', query.userId === 'all' ? undefined : query.userId],
    ['date_from', day],
    ['date_to', day],
    ['search', query.search.trim() || undefined],
  ]);
}

export const loadKeylogs = (query: KeylogQuery): Promise<Page<KeylogRecord>> =>
  apiGet(keylogsEndpoint(query)).then((answer) => readPage(answer, 'keylogs', readKeylog));

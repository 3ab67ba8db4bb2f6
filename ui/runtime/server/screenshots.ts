// Screenshots that the agents uploaded ("/api/screenshots") and their images.
import { apiGet, apiGetImage } from '../api';
import { withQuery, segment } from './query';
import { readPage, textOf, type Item, type Page } from './read';

export interface ScreenshotRecord {
  id: string;
  userId: string;
  timestamp: string;
  appName: string;
  windowTitle: string;
  storage: 's3' | 'local';
}

export function readScreenshot(item: Item): ScreenshotRecord {
  return {
    id: textOf(item.id),
    userId: textOf(item.user_id),
    timestamp: textOf(item.timestamp),
    appName: textOf(item.app_name),
    windowTitle: textOf(item.window_title),
    storage: item.storage_type === 's3' ? 's3' : 'local',
  };
}

/** What the rows request asks for; "all" and the empty day mean no filter. */
export interface ScreenshotQuery {
  page: number;
  perPage: number;
  userId: string;
  groupId: string;
  app: string;
  title: string;
  search: string;
  /** YYYY-MM-DD, or empty for every day. */
  day: string;
}

const chosen = (value: string) => (value === 'all' ? undefined : value);

/** The rows endpoint with its keys in the server's order, each only when it applies. */
export function screenshotsEndpoint(query: ScreenshotQuery): string {
  const search = query.search.trim();
  const day = query.day || undefined;
  return withQuery('/api/screenshots', [
    ['page', query.page],
    ['per_page', query.perPage],
    ['user_id', chosen(query.userId)],
    ['group_id', chosen(query.groupId)],
    ['app', chosen(query.app)],
    ['title', chosen(query.title)],
    ['search', search || undefined],
    ['date_from', day],
    ['date_to', day],
  ]);
}

export const loadScreenshots = (query: ScreenshotQuery): Promise<Page<ScreenshotRecord>> =>
  apiGet(screenshotsEndpoint(query)).then((answer) => readPage(answer, 'screenshots', readScreenshot));

/** The image as a data URL: the thumbnail, or the full-size picture. */
export const loadScreenshotImage = (id: string, size: 'thumb' | 'full'): Promise<string> =>
  apiGetImage(withQuery(`/api/screenshots/${segment(id)}/image`, [['size', size === 'thumb' ? 'thumb' : undefined]]));

// The screenshots page's rules: rows joined with the reference lists, filter options that
// only grow, stepping in the viewer, and the full images behind it.
import type { PickerOption } from '../../../runtime/controls/Picker';
import type { GroupRecord } from '../../../runtime/server/groups';
import { loadScreenshotImage, type ScreenshotRecord } from '../../../runtime/server/screenshots';
import { userName, type UserRecord } from '../../../runtime/server/users';
import { fullImages, type ImageCache } from './imageCache';
import { createImageRequests } from './imageRequests';

export interface References {
  users: UserRecord[];
  groups: GroupRecord[];
}

export const noReferences: References = { users: [], groups: [] };

export interface ScreenshotFilters {
  userId: string;
  groupId: string;
  app: string;
  title: string;
  /** YYYY-MM-DD, or empty for every day. */
  day: string;
}

export const pageSizes = [25, 50, 100] as const;

export interface ScreenshotRow extends ScreenshotRecord {
  /** null when the user is not in the users list (shown as "Unknown"); empty while the lists are on their way. */
  userName: string | null;
  /** Empty when the user belongs to no known group. */
  groupName: string;
}

/** The records with their users' and groups' names; `references` is null while the lists are on their way. */
export function joinRows(records: readonly ScreenshotRecord[], references: References | null): ScreenshotRow[] {
  if (!references) return records.map((record) => ({ ...record, userName: '', groupName: '' }));
  const usersById = new Map(references.users.map((user) => [user.id, user]));
  const groupNames = new Map(references.groups.map((group) => [group.id, group.name]));
  return records.map((record) => {
    const user = usersById.get(record.userId);
    return {
      ...record,
      userName: user ? userName(user) : null,
      groupName: (user && groupNames.get(user.groupId)) ?? '',
    };
  });
}

/** The references with `user` among the users: one that a search found is named like a loaded one. */
export const withUser = (references: References, user: UserRecord | null): References =>
  !user || references.users.some((known) => known.id === user.id) ? references : { ...references, users: [...references.users, user] };

/** A user in the picker: named as on the cards, and found by its system name and hostname as well, as the server's search finds it. */
export const userChoice = (user: UserRecord): PickerOption<string> => ({
  value: user.id,
  label: userName(user),
  keywords: `${user.systemName} ${user.hostname}`,
});

/** The options with the new values added: distinct, non-empty, sorted; never fewer than before. */
export function growOptions(options: readonly string[], values: readonly string[]): string[] {
  const grown = new Set(options);
  for (const value of values) if (value !== '') grown.add(value);
  if (grown.size === options.length) return options as string[];
  return [...grown].sort((a, b) => a.localeCompare(b));
}

/** The id of the row `delta` steps away on this page, or null past either end. */
export function stepFrom(rows: readonly { id: string }[], id: string, delta: -1 | 1): string | null {
  const index = rows.findIndex((row) => row.id === id);
  if (index < 0) return null;
  return rows[index + delta]?.id ?? null;
}

export interface FullImageStore {
  cached(id: string): string | undefined;
  /** Fetches and stores the image (joining a request under way for the same id). */
  fetch(id: string): Promise<string>;
  /** Fetches the images of the rows beside `id` that are not stored yet, without showing them. */
  prefetchNeighbours(rows: readonly { id: string }[], id: string): void;
}

export function createFullImageStore(cache: ImageCache, load: (id: string) => Promise<string>): FullImageStore {
  const requests = createImageRequests(load);
  const fetch = (id: string) =>
    requests.fetch(id).then((image) => {
      cache.store(id, image);
      return image;
    });
  return {
    cached: cache.get,
    fetch,
    prefetchNeighbours(rows, id) {
      for (const delta of [-1, 1] as const) {
        const neighbour = stepFrom(rows, id, delta);
        if (neighbour && cache.get(neighbour) === undefined) fetch(neighbour).catch(() => undefined);
      }
    },
  };
}

/** The program's full images: one cache, one set of requests, for every visit to the page. */
export const fullImageStore = createFullImageStore(fullImages, (id) => loadScreenshotImage(id, 'full'));

export interface ThumbnailLoader {
  /** Asks for the thumbnail of `id` unless it is loaded or on its way. */
  request(id: string): void;
  /** Late answers are dropped from now on (the rows changed or the page closed). */
  stop(): void;
}

/** Thumbnails of one list of rows; a failed one may be asked for again. */
export function createThumbnailLoader(
  load: (id: string) => Promise<string>,
  onLoaded: (id: string, image: string) => void,
): ThumbnailLoader {
  const requests = createImageRequests(load);
  const loaded = new Set<string>();
  let stopped = false;
  return {
    request(id) {
      if (stopped || loaded.has(id) || requests.pending(id)) return;
      requests.fetch(id).then(
        (image) => {
          if (stopped) return;
          loaded.add(id);
          onLoaded(id, image);
        },
        () => undefined,
      );
    },
    stop() {
      stopped = true;
    },
  };
}

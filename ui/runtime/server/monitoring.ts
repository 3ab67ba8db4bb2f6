// One day of every monitored user's activity ("/api/monitoring/{date}"), grouped
// by the users' groups. Times are seconds after midnight of that day.
//
// A large deployment's day is hundreds of thousands of blocks, so a group's users and
// blocks are kept in columns (typed arrays, texts interned once per day) rather than one
// object per block; a block or a user is made as an object only when one is asked for.
import { apiGetLarge } from '../api';
import { isRecord } from '../records';
import { flagOf, numberOf, readList, textOf, type Item } from './read';
import { segment } from './query';

export const daySeconds = 86400;

export interface AppUse {
  name: string;
  durationSeconds: number;
}

export interface ActivityBlock {
  /** Within 0..86400, start ≤ end. */
  start: number;
  end: number;
  /** "work", "idle" or the id of an inactivity status. */
  blockType: string;
  label: string;
  apps: AppUse[];
}

export interface SiteVisit {
  host: string;
  url: string;
  /** hh:mm:ss on the blocks' clock, as sent. */
  timestamp: string;
}

export interface TimelineUser {
  id: string;
  name: string;
  online: boolean;
}

/**
 * A group's users and their blocks as columns. The blocks of user `u` are the entries
 * `blockOffsets[u]` to `blockOffsets[u + 1]`, sorted by start; a block's apps and a user's
 * site visits are ranges of their own columns in the same way. Texts are indices into `texts`.
 */
export interface UserColumns {
  readonly count: number;
  readonly ids: readonly string[];
  readonly names: readonly string[];
  readonly online: Uint8Array;
  readonly blockOffsets: Uint32Array;
  readonly starts: Float64Array;
  readonly ends: Float64Array;
  readonly types: Uint32Array;
  readonly labels: Uint32Array;
  readonly appOffsets: Uint32Array;
  readonly appNames: Uint32Array;
  readonly appSeconds: Float64Array;
  readonly siteOffsets: Uint32Array;
  readonly siteHosts: Uint32Array;
  readonly siteUrls: Uint32Array;
  readonly siteTimes: Uint32Array;
  readonly texts: readonly string[];
}

export interface TimelineGroup {
  id: string;
  name: string;
  workStart: number;
  workEnd: number;
  users: UserColumns;
}

export interface DayTimeline {
  groups: TimelineGroup[];
}

// A day of a large deployment is hundreds of thousands of blocks; these caps only stop an
// answer that no real deployment sends from exhausting the page.
export const dayLimits = { groups: 1000, users: 20000, blocks: 2000, sites: 5000, apps: 200, dayBlocks: 2_000_000 };

const listOf = (value: unknown, max: number): Item[] => (Array.isArray(value) ? value.slice(0, max).filter(isRecord) : []);

const secondOfDay = (value: unknown): number => Math.min(Math.max(numberOf(value), 0), daySeconds);

/** Texts kept once each for the day; a text's index stands for it in the columns. */
class Interner {
  readonly texts: string[] = [];
  private readonly index = new Map<string, number>();
  of(value: unknown): number {
    const text = textOf(value);
    let found = this.index.get(text);
    if (found === undefined) {
      found = this.texts.length;
      this.texts.push(text);
      this.index.set(text, found);
    }
    return found;
  }
}

/** Calls `read` with each record among a list's first `max` members (nothing copied) and answers how many there were. */
function eachRecord(value: unknown, max: number, read?: (item: Item) => void): number {
  if (!Array.isArray(value)) return 0;
  let count = 0;
  for (let index = 0; index < Math.min(value.length, max); index++) {
    const item: unknown = value[index];
    if (!isRecord(item)) continue;
    read?.(item);
    count++;
  }
  return count;
}

/** The order of a row's blocks by start: null when they came sorted (as a server sends them). */
function startOrder(blocks: readonly Item[]): number[] | null {
  let sorted = true;
  for (let index = 1; index < blocks.length && sorted; index++)
    sorted = secondOfDay(blocks[index - 1].start) <= secondOfDay(blocks[index].start);
  if (sorted) return null;
  const starts = blocks.map((block) => secondOfDay(block.start));
  // Array sort is stable: blocks of equal start keep the server's order.
  return blocks.map((_, index) => index).sort((a, b) => starts[a] - starts[b]);
}

function readUsers(items: readonly Item[], interner: Interner, blocksLeft: number): UserColumns {
  const activities = items.map((user) => listOf(user.activities, dayLimits.blocks));
  let blockTotal = 0;
  let appTotal = 0;
  let siteTotal = 0;
  activities.forEach((list, user) => {
    blockTotal += list.length;
    for (const block of list) appTotal += eachRecord(block.apps, dayLimits.apps);
    siteTotal += eachRecord(items[user].sites, dayLimits.sites);
  });
  if (blockTotal > blocksLeft) throw new Error(`unexpected answer: more than ${dayLimits.dayBlocks} blocks in a day`);

  const columns = {
    count: items.length,
    ids: items.map((user) => textOf(user.id)),
    names: items.map((user) => textOf(user.name)),
    online: Uint8Array.from(items, (user) => Number(flagOf(user.online))),
    blockOffsets: new Uint32Array(items.length + 1),
    starts: new Float64Array(blockTotal),
    ends: new Float64Array(blockTotal),
    types: new Uint32Array(blockTotal),
    labels: new Uint32Array(blockTotal),
    appOffsets: new Uint32Array(blockTotal + 1),
    appNames: new Uint32Array(appTotal),
    appSeconds: new Float64Array(appTotal),
    siteOffsets: new Uint32Array(items.length + 1),
    siteHosts: new Uint32Array(siteTotal),
    siteUrls: new Uint32Array(siteTotal),
    siteTimes: new Uint32Array(siteTotal),
    texts: interner.texts,
  };
  let entry = 0;
  let app = 0;
  let site = 0;
  activities.forEach((list, user) => {
    // Each row's blocks are stored sorted by start.
    const order = startOrder(list);
    for (let index = 0; index < list.length; index++) {
      const item = list[order ? order[index] : index];
      const start = secondOfDay(item.start);
      columns.starts[entry] = start;
      columns.ends[entry] = Math.max(start, secondOfDay(item.end));
      columns.types[entry] = interner.of(item.block_type);
      columns.labels[entry] = interner.of(item.label);
      eachRecord(item.apps, dayLimits.apps, (use) => {
        columns.appNames[app] = interner.of(use.name);
        columns.appSeconds[app] = Math.max(0, numberOf(use.duration_seconds));
        app++;
      });
      columns.appOffsets[++entry] = app;
    }
    columns.blockOffsets[user + 1] = entry;
    eachRecord(items[user].sites, dayLimits.sites, (visit) => {
      columns.siteHosts[site] = interner.of(visit.host);
      columns.siteUrls[site] = interner.of(visit.url);
      columns.siteTimes[site] = interner.of(visit.timestamp);
      site++;
    });
    columns.siteOffsets[user + 1] = site;
  });
  return columns;
}

/** The day's groups; an answer without a group list, or with more blocks than any day holds, fails the load. */
export function readDayTimeline(answer: unknown): DayTimeline {
  const groups = readList(answer, 'groups');
  if (!groups) throw new Error('unexpected answer: no list "groups"');
  const interner = new Interner();
  let usersLeft = dayLimits.users;
  let blocksLeft = dayLimits.dayBlocks;
  return {
    groups: groups.slice(0, dayLimits.groups).map((item) => {
      const users = readUsers(listOf(item.users, usersLeft), interner, blocksLeft);
      usersLeft -= users.count;
      blocksLeft -= users.starts.length;
      return {
        id: textOf(item.id),
        name: textOf(item.name),
        workStart: secondOfDay(item.work_start),
        workEnd: secondOfDay(item.work_end),
        users,
      };
    }),
  };
}

export const emptyDay: DayTimeline = { groups: [] };

/** Whether `row` is a user of the columns. */
const isRow = (users: UserColumns, row: number): boolean => Number.isInteger(row) && row >= 0 && row < users.count;

/** How many blocks the user of `row` has; 0 for a row outside the columns. */
export const blockCount = (users: UserColumns, row: number): number =>
  isRow(users, row) ? users.blockOffsets[row + 1] - users.blockOffsets[row] : 0;

/** The entry in the block columns of a row's `index`-th block; -1 when there is none. */
export function blockEntry(users: UserColumns, row: number, index: number): number {
  return Number.isInteger(index) && index >= 0 && index < blockCount(users, row) ? users.blockOffsets[row] + index : -1;
}

/** A block as an object, for the few places that show one; null outside the columns. */
export function blockDetails(users: UserColumns, row: number, index: number): ActivityBlock | null {
  const entry = blockEntry(users, row, index);
  if (entry < 0) return null;
  const { texts } = users;
  const apps: AppUse[] = [];
  for (let app = users.appOffsets[entry]; app < users.appOffsets[entry + 1]; app++) {
    apps.push({ name: texts[users.appNames[app]], durationSeconds: users.appSeconds[app] });
  }
  return {
    start: users.starts[entry],
    end: users.ends[entry],
    blockType: texts[users.types[entry]],
    label: texts[users.labels[entry]],
    apps,
  };
}

export function sitesOf(users: UserColumns, row: number): SiteVisit[] {
  if (!isRow(users, row)) return [];
  const { texts } = users;
  const visits: SiteVisit[] = [];
  for (let site = users.siteOffsets[row]; site < users.siteOffsets[row + 1]; site++) {
    visits.push({ host: texts[users.siteHosts[site]], url: texts[users.siteUrls[site]], timestamp: texts[users.siteTimes[site]] });
  }
  return visits;
}

/** `date` is YYYY-MM-DD. */
export const dayTimelineEndpoint = (date: string): string => `/api/monitoring/${segment(date)}`;

/** The day's answer as the server gave it, read by `readDayTimeline`; at thousands of users it is tens of megabytes. */
export const loadDayAnswer = (date: string): Promise<unknown> => apiGetLarge(dayTimelineEndpoint(date));

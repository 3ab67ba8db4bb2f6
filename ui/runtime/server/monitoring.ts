// One day of every monitored user's activity ("/api/monitoring/{date}"), grouped
// by the users' groups. Times are seconds after midnight of that day.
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
  activities: ActivityBlock[];
  sites: SiteVisit[];
}

export interface TimelineGroup {
  id: string;
  name: string;
  workStart: number;
  workEnd: number;
  users: TimelineUser[];
}

export interface DayTimeline {
  groups: TimelineGroup[];
}

export const emptyDay: DayTimeline = { groups: [] };

// A day of a large deployment is tens of thousands of blocks; these caps only stop an
// answer that no real deployment sends from exhausting the page.
const limits = { groups: 1000, users: 20000, blocks: 2000, sites: 5000, apps: 200 };

const listOf = (value: unknown, max: number): Item[] =>
  Array.isArray(value) ? value.slice(0, max).filter(isRecord) : [];

const secondOfDay = (value: unknown): number => Math.min(Math.max(numberOf(value), 0), daySeconds);

function readBlock(item: Item): ActivityBlock {
  const start = secondOfDay(item.start);
  return {
    start,
    end: Math.max(start, secondOfDay(item.end)),
    blockType: textOf(item.block_type),
    label: textOf(item.label),
    apps: listOf(item.apps, limits.apps).map((app) => ({
      name: textOf(app.name),
      durationSeconds: Math.max(0, numberOf(app.duration_seconds)),
    })),
  };
}

function readUser(item: Item): TimelineUser {
  return {
    id: textOf(item.id),
    name: textOf(item.name),
    online: flagOf(item.online),
    activities: listOf(item.activities, limits.blocks).map(readBlock),
    sites: listOf(item.sites, limits.sites).map((site) => ({
      host: textOf(site.host),
      url: textOf(site.url),
      timestamp: textOf(site.timestamp),
    })),
  };
}

function readGroup(item: Item, usersLeft: number): TimelineGroup {
  return {
    id: textOf(item.id),
    name: textOf(item.name),
    workStart: secondOfDay(item.work_start),
    workEnd: secondOfDay(item.work_end),
    users: listOf(item.users, usersLeft).map(readUser),
  };
}

/** The day's groups; an answer without a group list fails the load. */
export function readDayTimeline(answer: unknown): DayTimeline {
  const groups = readList(answer, 'groups');
  if (!groups) throw new Error('unexpected answer: no list "groups"');
  let usersLeft = limits.users;
  return {
    groups: groups.slice(0, limits.groups).map((item) => {
      const group = readGroup(item, usersLeft);
      usersLeft -= group.users.length;
      return group;
    }),
  };
}

/** `date` is YYYY-MM-DD. */
export const dayTimelineEndpoint = (date: string): string => `/api/monitoring/${segment(date)}`;

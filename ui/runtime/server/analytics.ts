// Aggregated figures of a period ("/api/analytics"), for the whole deployment or one group.
import { apiGet } from '../api';
import { isRecord } from '../records';
import { withQuery } from './query';
import { numberOf, textOf, type Item } from './read';

export type AnalyticsPeriod = 'today' | 'week' | 'month';

export const analyticsPeriods: readonly AnalyticsPeriod[] = ['today', 'week', 'month'];

export interface GroupProductivity {
  name: string;
  /** Percentages 0-100. */
  work: number;
  breakPct: number;
  idle: number;
}

export interface Analytics {
  totalUsers: number;
  onlineUsers: number;
  /** Hours, fractional. */
  totalWorkHours: number;
  avgStart: string;
  avgEnd: string;
  productivityPct: number;
  productivityByGroup: GroupProductivity[];
  activityByHour: { hour: string; users: number }[];
  /** `pct` 0-100, `time` in minutes. */
  topApps: { name: string; pct: number; time: number }[];
  topSites: { name: string; url: string; pct: number; visits: number }[];
  attendance: { name: string; avgStart: string; avgEnd: string; lateCount: number; earlyCount: number }[];
  /** `avgBreak` and `totalIdle` are display texts. */
  breaksData: { name: string; avgBreak: string; idleCount: number; totalIdle: string }[];
  trend: { day: string; productivity: number }[];
  screenshotsTotal: number;
  screenshotsByUser: { name: string; count: number }[];
}

export const emptyAnalytics: Analytics = {
  totalUsers: 0,
  onlineUsers: 0,
  totalWorkHours: 0,
  avgStart: '--:--',
  avgEnd: '--:--',
  productivityPct: 0,
  productivityByGroup: [],
  activityByHour: [],
  topApps: [],
  topSites: [],
  attendance: [],
  breaksData: [],
  trend: [],
  screenshotsTotal: 0,
  screenshotsByUser: [],
};

/** Lists of a summary are short; anything beyond this many entries is not drawn. */
const maxEntries = 1000;

function entries<T>(value: unknown, read: (item: Item) => T): T[] {
  return Array.isArray(value) ? value.slice(0, maxEntries).filter(isRecord).map(read) : [];
}

const clockText = (value: unknown): string => textOf(value) || '--:--';

/** The figures; an answer that is not a record fails the load. */
export function readAnalytics(answer: unknown): Analytics {
  if (!isRecord(answer)) throw new Error('unexpected answer: no analytics record');
  return {
    totalUsers: numberOf(answer.total_users),
    onlineUsers: numberOf(answer.online_users),
    totalWorkHours: numberOf(answer.total_work_hours),
    avgStart: clockText(answer.avg_start),
    avgEnd: clockText(answer.avg_end),
    productivityPct: numberOf(answer.productivity_pct),
    productivityByGroup: entries(answer.productivity_by_group, (item) => ({
      name: textOf(item.name),
      work: numberOf(item.work),
      breakPct: numberOf(item.break_pct),
      idle: numberOf(item.idle),
    })),
    activityByHour: entries(answer.activity_by_hour, (item) => ({ hour: textOf(item.hour), users: numberOf(item.users) })),
    topApps: entries(answer.top_apps, (item) => ({
      name: textOf(item.name),
      pct: numberOf(item.pct),
      time: numberOf(item.time),
    })),
    topSites: entries(answer.top_sites, (item) => ({
      name: textOf(item.name),
      url: textOf(item.url),
      pct: numberOf(item.pct),
      visits: numberOf(item.visits),
    })),
    attendance: entries(answer.attendance, (item) => ({
      name: textOf(item.name),
      avgStart: clockText(item.avg_start),
      avgEnd: clockText(item.avg_end),
      lateCount: numberOf(item.late_count),
      earlyCount: numberOf(item.early_count),
    })),
    breaksData: entries(answer.breaks_data, (item) => ({
      name: textOf(item.name),
      avgBreak: textOf(item.avg_break),
      idleCount: numberOf(item.idle_count),
      totalIdle: textOf(item.total_idle),
    })),
    trend: entries(answer.trend, (item) => ({ day: textOf(item.day), productivity: numberOf(item.productivity) })),
    screenshotsTotal: numberOf(answer.screenshots_total),
    screenshotsByUser: entries(answer.screenshots_by_user, (item) => ({ name: textOf(item.name), count: numberOf(item.count) })),
  };
}

/** "all" asks for the whole deployment; any other value is a group's name. */
export const analyticsEndpoint = (period: AnalyticsPeriod, group: string): string =>
  withQuery('/api/analytics', [
    ['period', period],
    ['group', group === 'all' ? undefined : group],
  ]);

export const loadAnalytics = (period: AnalyticsPeriod, group: string): Promise<Analytics> =>
  apiGet(analyticsEndpoint(period, group)).then(readAnalytics);

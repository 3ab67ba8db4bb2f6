// "get_status_breakdown": time per user in each status and a per-user attendance
// list, built from the monitoring day of every date in the range.
import { apiErrorStatus } from '../../../runtime/api';
import type { AssistantSources } from '../../../runtime/server/assistantSources';
import { readStatuses } from '../../../runtime/permissions';
import { isRecord } from '../../../runtime/records';
import { numberOf, textOf } from '../../../runtime/server/read';
import { readSettings } from '../../../runtime/server/settings';
import { clockOf, textArg, type ToolArgs } from './args';
import type { ToolResult } from './dataTools';

export const maxBreakdownDays = 62;

const builtInNames: Record<string, string> = {
  work: 'Work',
  break: 'Break',
  briefing: 'Briefing',
  idle: 'Idle',
  offline: 'Offline',
};

const note =
  'Custom statuses appear exactly as the administrator named them; the built-in types are work, break, briefing, idle and offline. ' +
  'Attendance per day: first and last are the earliest start and latest end of work; expected is the scheduled start–end (null without a schedule); ' +
  'late_min is minutes after the scheduled start, early_start_min minutes before it, late_end_min minutes worked past the scheduled end, ' +
  'early_end_min minutes left before it, overtime_min = early_start_min + late_end_min. Every figure is 0 when the schedule lacks the time it compares with.';

/** The calendar dates from `from` to `to` inclusive, at most `maxBreakdownDays`; none when unreadable or reversed. */
export function daysBetween(from: string, to: string): string[] {
  const parse = (text: string) => (/^\d{4}-\d{2}-\d{2}$/.test(text) ? Date.parse(`${text}T00:00:00Z`) : NaN);
  const start = parse(from);
  const end = parse(to);
  if (Number.isNaN(start) || Number.isNaN(end) || start > end) return [];
  const days: string[] = [];
  for (let at = start; at <= end && days.length < maxBreakdownDays; at += 86_400_000) {
    days.push(new Date(at).toISOString().slice(0, 10));
  }
  return days;
}

/** "{h}h {mm}m" from one hour on, else "{m}m"; seconds rounded, never negative. */
export function durationText(seconds: number): string {
  const total = Math.max(0, Math.round(seconds));
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  return hours > 0 ? `${hours}h ${String(minutes).padStart(2, '0')}m` : `${minutes}m`;
}

async function statusNames(sources: AssistantSources): Promise<Record<string, string>> {
  const names: Record<string, string> = {};
  try {
    const answer = await sources.inactivityStatuses();
    const list = isRecord(answer) && Array.isArray(answer.statuses) ? answer.statuses : [];
    for (const entry of list)
      if (isRecord(entry) && entry.id !== undefined && entry.name !== undefined) names[textOf(entry.id)] = textOf(entry.name);
  } catch {
    try {
      const stored = readSettings(await sources.settings()).get('inactivity_statuses');
      for (const status of readStatuses(stored === undefined ? null : JSON.parse(stored)) ?? []) names[status.id] = status.label;
    } catch {
      // Without either source the built-in names below still apply.
    }
  }
  for (const [id, name] of Object.entries(builtInNames)) names[id] ??= name;
  return names;
}

export interface Schedule {
  start: number | null;
  end: number | null;
}

/** One day of attendance from the earliest start and latest end of work against the schedule. */
export function attendanceDay(date: string, first: number, last: number, expected: Schedule) {
  const minutes = (seconds: number) => Math.max(0, Math.round(seconds / 60));
  const lateMin = expected.start === null ? 0 : minutes(first - expected.start);
  const earlyStartMin = expected.start === null ? 0 : minutes(expected.start - first);
  const lateEndMin = expected.end === null ? 0 : minutes(last - expected.end);
  const earlyEndMin = expected.end === null ? 0 : minutes(expected.end - last);
  return {
    date,
    first: clockOf(first),
    last: clockOf(last),
    expected: expected.start !== null && expected.end !== null ? `${clockOf(expected.start)}–${clockOf(expected.end)}` : null,
    late_min: lateMin,
    early_start_min: earlyStartMin,
    late_end_min: lateEndMin,
    early_end_min: earlyEndMin,
    overtime_min: earlyStartMin + lateEndMin,
  };
}

interface UserTotals {
  id: string;
  name: string;
  group: string;
  seconds: number;
  byStatus: Map<string, { count: number; seconds: number }>;
  workDays: Map<string, { first: number; last: number; expected: Schedule }>;
}

const scheduleTime = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const listOf = (value: unknown) => (Array.isArray(value) ? value.filter(isRecord) : []);

export async function getStatusBreakdown(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const dateFrom = textArg(args, 'date_from');
  const dateTo = textArg(args, 'date_to');
  if (!dateFrom || !dateTo) return { error: 'date_from and date_to are required' };
  const onlyUser = textArg(args, 'user_id');
  const names = await statusNames(sources);
  const users = new Map<string, UserTotals>();

  for (const day of daysBetween(dateFrom, dateTo)) {
    let answer: unknown;
    try {
      answer = await sources.monitoringDay(day);
    } catch (error) {
      // A refused day is refused for the whole range; any other failed day is skipped.
      if (apiErrorStatus(error) === 403) throw error;
      continue;
    }
    for (const group of listOf(isRecord(answer) ? answer.groups : undefined)) {
      const expected = { start: scheduleTime(group.work_start), end: scheduleTime(group.work_end) };
      for (const user of listOf(group.users)) {
        const id = textOf(user.id);
        if (onlyUser !== undefined && id !== onlyUser) continue;
        let totals = users.get(id);
        if (!totals) {
          totals = { id, name: textOf(user.name), group: textOf(group.name), seconds: 0, byStatus: new Map(), workDays: new Map() };
          users.set(id, totals);
        }
        for (const activity of listOf(user.activities)) {
          const start = numberOf(activity.start);
          const end = numberOf(activity.end);
          const type = textOf(activity.block_type);
          const label = textOf(activity.label).trim();
          const status = label !== '' && label !== type ? label : (names[type] ?? type);
          const duration = Math.max(0, end - start);
          const entry = totals.byStatus.get(status) ?? { count: 0, seconds: 0 };
          totals.byStatus.set(status, { count: entry.count + 1, seconds: entry.seconds + duration });
          totals.seconds += duration;
          if (type === 'work') {
            const seen = totals.workDays.get(day);
            totals.workDays.set(day, {
              first: seen ? Math.min(seen.first, start) : start,
              last: seen ? Math.max(seen.last, end) : end,
              expected,
            });
          }
        }
      }
    }
  }

  const sorted = [...users.values()].sort((a, b) => b.seconds - a.seconds);
  return {
    date_from: dateFrom,
    date_to: dateTo,
    users_count: sorted.length,
    users: sorted.map((u) => ({
      id: u.id,
      name: u.name,
      group: u.group,
      total_seconds: Math.max(0, Math.round(u.seconds)),
      total: durationText(u.seconds),
      by_status: Object.fromEntries([...u.byStatus].map(([status, e]) => [status, { count: e.count, total: durationText(e.seconds) }])),
    })),
    attendance: sorted.map((u) => {
      const days = [...u.workDays]
        .sort(([a], [b]) => a.localeCompare(b))
        .map(([date, d]) => attendanceDay(date, d.first, d.last, d.expected));
      return {
        user_id: u.id,
        name: u.name,
        group: u.group,
        days,
        total_late_min: days.reduce((sum, d) => sum + d.late_min, 0),
        total_overtime_min: days.reduce((sum, d) => sum + d.overtime_min, 0),
        total_early_leave_min: days.reduce((sum, d) => sum + d.early_end_min, 0),
      };
    }),
    note,
  };
}

// The read-only tools that condense one server answer each into a compact
// result for the model.
import { readSeverity } from '../../../runtime/server/alerts';
import type { AssistantSources } from '../../../runtime/server/assistantSources';
import { flagOf, numberOf, readList, textOf, totalOf, type Item } from '../../../runtime/server/read';
import { clockOf, countInto, limitArg, textArg, type ToolArgs } from './args';
import { alertSeverityFilters } from './declarations';

export type ToolResult = Record<string, unknown>;

/** The rows of a list answer; an answer without a list is a tool failure. */
function rowsOf(answer: unknown, field: string): Item[] {
  const rows = readList(answer, field);
  if (!rows) throw new Error(`unexpected answer from the server: no list "${field}"`);
  return rows;
}

const dates = (args: ToolArgs) => ({ dateFrom: textArg(args, 'date_from'), dateTo: textArg(args, 'date_to') });

export async function getAnalyticsOverview(sources: AssistantSources, args: ToolArgs): Promise<unknown> {
  return sources.analytics(textArg(args, 'period') ?? 'week', textArg(args, 'group') ?? 'all');
}

export async function listUsers(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const n = limitArg(args, 'limit', 50, 200);
  const status = textArg(args, 'status') ?? 'all';
  const present = rowsOf(await sources.users(n, textArg(args, 'group_id')), 'users').filter((u) => !flagOf(u.dismissed));
  const kept =
    status === 'online'
      ? present.filter((u) => flagOf(u.online))
      : status === 'offline'
        ? present.filter((u) => !flagOf(u.online))
        : present;
  return {
    count: kept.length,
    users: kept.slice(0, n).map((u) => ({
      id: textOf(u.id),
      name: textOf(u.display_name) || textOf(u.system_name),
      group: textOf(u.group_name) || '—',
      online: flagOf(u.online),
    })),
  };
}

const secondsOrNull = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

export async function listGroups(sources: AssistantSources): Promise<ToolResult> {
  const groups = rowsOf(await sources.groups(), 'groups');
  return {
    count: groups.length,
    groups: groups.map((g) => {
      const start = secondsOrNull(g.work_start);
      const end = secondsOrNull(g.work_end);
      return {
        id: textOf(g.id),
        name: textOf(g.name),
        work_start: start === null ? '—' : clockOf(start),
        work_end: end === null ? '—' : clockOf(end),
        work_start_seconds: start,
        work_end_seconds: end,
        user_count: Array.isArray(g.users) ? g.users.length : 0,
        online_count: numberOf(g.online_count),
      };
    }),
  };
}

export async function getFileTransfers(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const action = textArg(args, 'action');
  const answer = await sources.fileTransfers(limitArg(args, 'limit', 50, 200), action === 'all' ? undefined : action, dates(args));
  const rows = rowsOf(answer, 'transfers');
  const byAction: Record<string, number> = {};
  for (const row of rows) countInto(byAction, textOf(row.action));
  return {
    total_matched: totalOf(answer, rows.length),
    returned: rows.length,
    by_action: byAction,
    rows: rows.map((row) => ({
      time: textOf(row.timestamp),
      user: textOf(row.user_name),
      action: textOf(row.action),
      file: textOf(row.file_name) || textOf(row.content_preview).slice(0, 80) || '—',
      size_bytes: numberOf(row.file_size),
      blocked: flagOf(row.blocked),
    })),
  };
}

export async function getAlerts(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const severity = textArg(args, 'severity') ?? 'all';
  if (!alertSeverityFilters.includes(severity)) return { error: `severity must be one of ${alertSeverityFilters.join(', ')}` };
  const rows = rowsOf(await sources.alerts(limitArg(args, 'limit', 30, 100)), 'alerts');
  const kept = severity === 'all' ? rows : rows.filter((row) => readSeverity(row.severity) === severity);
  return {
    count: kept.length,
    alerts: kept.map((row) => ({
      time: textOf(row.timestamp),
      severity: readSeverity(row.severity),
      message: textOf(row.message),
      read: flagOf(row.read),
    })),
  };
}

export async function getActivityLog(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const type = textArg(args, 'log_type');
  const rows = rowsOf(await sources.logs(limitArg(args, 'limit', 50, 200)), 'logs');
  const kept = type ? rows.filter((row) => textOf(row.log_type) === type) : rows;
  return {
    count: kept.length,
    logs: kept.map((row) => ({
      time: textOf(row.timestamp),
      type: textOf(row.log_type),
      user: textOf(row.user_name),
      message: textOf(row.message),
    })),
  };
}

const excerptLength = 200;
const excerpt = (text: string): string => (text.length > excerptLength ? `${text.slice(0, excerptLength)}…` : text);

export async function searchKeylogs(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const query = textArg(args, 'query');
  if (!query) return { error: 'query is required' };
  const answer = await sources.keylogs(query, textArg(args, 'user_id'), dates(args));
  const rows = rowsOf(answer, 'keylogs');
  return {
    total: totalOf(answer, rows.length),
    matches: rows.slice(0, 30).map((row) => ({
      time: textOf(row.timestamp),
      user: textOf(row.user_name),
      app: textOf(row.app_name),
      window: textOf(row.window_title),
      excerpt: excerpt(textOf(row.text)),
    })),
  };
}

export async function getScreenshotsStats(sources: AssistantSources, args: ToolArgs): Promise<ToolResult> {
  const answer = await sources.screenshots(dates(args));
  const rows = rowsOf(answer, 'screenshots');
  const perUser: Record<string, number> = {};
  const perDay: Record<string, number> = {};
  for (const row of rows) {
    countInto(perUser, textOf(row.user_name));
    countInto(perDay, textOf(row.timestamp).slice(0, 10));
  }
  return { total: totalOf(answer, rows.length), per_user: perUser, per_day: perDay };
}

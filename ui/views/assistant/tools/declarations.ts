// The ten tools as declared to the model with every request: name, what the
// tool is for, and the JSON schema of its parameters.
import { severities } from '../../../runtime/server/alerts';

type Schema = {
  type: string;
  description?: string;
  enum?: string[];
  items?: Schema;
  properties?: Record<string, Schema>;
  required?: string[];
};

export interface ToolDeclaration {
  name: string;
  description: string;
  parameters?: Schema;
}

/** The values of get_alerts' severity filter: every severity the server sends, or all. */
export const alertSeverityFilters = ['all', ...severities];

const text = (description: string, values?: string[]): Schema => ({ type: 'string', description, ...(values ? { enum: values } : {}) });
const integer = (description: string): Schema => ({ type: 'integer', description });
const object = (properties: Record<string, Schema>, required: string[] = []): Schema => ({ type: 'object', properties, required });
const date = (what: string) => text(`${what} date, YYYY-MM-DD`);

export const toolDeclarations: ToolDeclaration[] = [
  {
    name: 'get_status_breakdown',
    description:
      'The core analytics tool. Time per user in each status (work, break, briefing, idle, offline and the custom statuses) and a per-user attendance list ' +
      'with daily arrival and leave, expected schedule, late and overtime minutes. Use it for inactive time, status breakdowns, attendance, lateness, ' +
      'overtime and timesheets; no separate overtime tool is needed. At most 62 days are read.',
    parameters: object(
      { date_from: date('First (inclusive)'), date_to: date('Last (inclusive)'), user_id: text('Only this user (id from list_users)') },
      ['date_from', 'date_to'],
    ),
  },
  {
    name: 'get_analytics_overview',
    description:
      'Dashboard summary: users, online count, work hours, productivity, attendance, top applications and sites, break averages and screenshot totals. ' +
      'Use it for "how is the team doing" questions.',
    parameters: object({
      period: text('Period, default week', ['today', 'week', 'month']),
      group: text('Group name, or "all" (default)'),
    }),
  },
  {
    name: 'list_users',
    description: 'Monitored users with name, group and presence. Use it to get user ids and to answer roster questions.',
    parameters: object({
      group_id: text('Only users of this group'),
      status: text('Presence filter', ['all', 'online', 'offline']),
      limit: integer('Maximum users, default 50, at most 200'),
    }),
  },
  { name: 'list_groups', description: 'List all groups/departments with their ID and name.' },
  {
    name: 'get_file_transfers',
    description: 'Clipboard, USB and browser download events.',
    parameters: object({
      action: text('Event kind; omit for all', ['clipboard', 'usb_connect', 'usb_disconnect', 'browser_download']),
      date_from: date('First'),
      date_to: date('Last'),
      limit: integer('Maximum rows, default 50, at most 200'),
    }),
  },
  {
    name: 'get_alerts',
    description: 'Fetch recent security/policy alerts.',
    parameters: object({
      severity: text('Severity filter', alertSeverityFilters),
      limit: integer('Maximum alerts, default 30, at most 100'),
    }),
  },
  {
    name: 'get_activity_log',
    description: "The administrators' and the system's event log.",
    parameters: object({
      log_type: text('Only this kind of event', ['connect', 'disconnect', 'admin', 'config', 'policy', 'error', 'sync']),
      limit: integer('Maximum entries, default 50, at most 200'),
    }),
  },
  {
    name: 'search_keylogs',
    description: 'Substring search in captured keystroke text. Use sparingly; at most 30 matches are returned.',
    parameters: object(
      { query: text('Text to look for'), user_id: text('Only this user'), date_from: date('First'), date_to: date('Last') },
      ['query'],
    ),
  },
  {
    name: 'get_screenshots_stats',
    description: 'Screenshot counts per user and per day; no image data.',
    parameters: object({ date_from: date('First'), date_to: date('Last') }, ['date_from', 'date_to']),
  },
  {
    name: 'generate_pdf',
    description:
      'Render a downloadable PDF from structured content when the user asks to export, download or print. It is attached to the next message automatically.',
    parameters: object(
      {
        title: text('Document title'),
        subtitle: text('Optional subtitle'),
        sections: {
          type: 'array',
          items: object({
            heading: text('Section heading'),
            paragraph: text('Section text'),
            table: object({
              headers: { type: 'array', items: { type: 'string' } },
              rows: { type: 'array', items: { type: 'array', items: { type: 'string' } } },
            }),
          }),
        },
      },
      ['title', 'sections'],
    ),
  },
];

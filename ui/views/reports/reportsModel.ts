// The reports page's rules: loading, the generation dialog's ranges and checks,
// the report types' labels and the name a downloaded report is saved under.
import type { TranslationKey } from '../../i18n';
import { toIsoDate } from '../../runtime/dates';
import { loadGroups } from '../../runtime/server/groups';
import { loadReports, type ReportRecord, type ReportRequest } from '../../runtime/server/reports';
import { sharedUsers, userName } from '../../runtime/server/users';

export interface Choice {
  id: string;
  name: string;
}

export interface ReportsData {
  reports: ReportRecord[];
  groups: Choice[];
  users: Choice[];
}

export const emptyReportsData: ReportsData = { reports: [], groups: [], users: [] };

/**
 * The reports, then groups and users for the dialog's pickers. The pickers' lists are
 * optional: an admin who may not read them keeps what was shown.
 */
export async function loadReportsPage(previous: ReportsData): Promise<ReportsData> {
  const reports = await loadReports();
  const [groups, users] = await Promise.all([
    loadGroups().then(
      (list) => list.map(({ id, name }) => ({ id, name })),
      () => previous.groups,
    ),
    sharedUsers().then(
      (list) => list.map((user) => ({ id: user.id, name: userName(user) })),
      () => previous.users,
    ),
  ]);
  return { reports, groups, users };
}

export const generatedTypes = ['time_status', 'file_movement', 'time_usage'] as const;
export type GeneratedType = (typeof generatedTypes)[number];

export type BadgeTone = 'blue' | 'danger' | 'violet' | 'safe';

const reportTypes: Record<string, { label: TranslationKey; tone: BadgeTone }> = {
  time_status: { label: 'reports.type.timeStatus', tone: 'blue' },
  file_movement: { label: 'reports.type.fileMovement', tone: 'danger' },
  time_usage: { label: 'reports.type.timeUsage', tone: 'violet' },
  user: { label: 'reports.type.user', tone: 'blue' },
  group: { label: 'reports.type.group', tone: 'violet' },
};

/** Label and badge colour of a report type; anything unknown is a company report. */
export const reportTypeOf = (type: string): { label: TranslationKey; tone: BadgeTone } =>
  Object.hasOwn(reportTypes, type) ? reportTypes[type] : { label: 'reports.type.company', tone: 'safe' };

export type QuickRange = 'today' | 'week' | 'month' | 'custom';

const quickDays: Record<Exclude<QuickRange, 'custom'>, number> = { today: 0, week: 7, month: 30 };

/** The days of a quick range on `today`'s local calendar; "custom" keeps them. */
export function quickRange(choice: QuickRange, today: Date, current: { from: string; to: string }): { from: string; to: string } {
  if (choice === 'custom') return current;
  const from = new Date(today.getFullYear(), today.getMonth(), today.getDate() - quickDays[choice]);
  return { from: toIsoDate(from), to: toIsoDate(today) };
}

export interface ReportForm {
  reportType: GeneratedType;
  scope: 'company' | 'group' | 'user';
  groupId: string;
  userId: string;
  range: QuickRange;
  from: string;
  to: string;
}

export const initialForm = (today: Date): ReportForm => ({
  reportType: 'time_status',
  scope: 'company',
  groupId: '',
  userId: '',
  range: 'week',
  ...quickRange('week', today, { from: '', to: '' }),
});

/** Why the form cannot be sent, or null when it can. */
export function formProblem(form: ReportForm): TranslationKey | null {
  if ((form.scope === 'group' && !form.groupId) || (form.scope === 'user' && !form.userId)) return 'reports.modal.errorNoTarget';
  if (!form.from || !form.to || form.from > form.to) return 'reports.modal.errorRange';
  return null;
}

export function reportRequest(form: ReportForm, locale: string): ReportRequest {
  const target = form.scope === 'group' ? form.groupId : form.scope === 'user' ? form.userId : 'all';
  return { report_type: form.reportType, scope: form.scope, target, date_from: form.from, date_to: form.to, locale };
}

/** The report's name with only ASCII letters, digits, blanks, "_" and "-", as a PDF file name. */
export function downloadFileName(name: string): string {
  return `${name.replace(/[^A-Za-z0-9 _-]/g, '') || 'report'}.pdf`;
}

export const noticeMs = { invalid: 4000, saved: 5000, failed: 6000 } as const;

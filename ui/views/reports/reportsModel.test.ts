import { beforeEach, describe, expect, it } from 'vitest';
import { failWith, installFakeBridge } from '../../runtime/testing/fakeBridge';
import { answerUserPages } from '../../runtime/testing/userPages';
import {
  downloadFileName,
  formProblem,
  initialForm,
  loadReportsPage,
  quickRange,
  reportRequest,
  reportTypeOf,
  type ReportForm,
} from './reportsModel';

const march10 = new Date(2026, 2, 10, 23, 30);

describe('quickRange', () => {
  const current = { from: '2026-01-01', to: '2026-01-02' };
  it.each([
    ['today', '2026-03-10', '2026-03-10'],
    ['week', '2026-03-03', '2026-03-10'],
    ['month', '2026-02-08', '2026-03-10'],
    ['custom', '2026-01-01', '2026-01-02'],
  ] as const)('%s on the 10th of March', (choice, from, to) => {
    expect(quickRange(choice, march10, current)).toEqual({ from, to });
  });

  it('crosses the year on the local calendar', () => {
    expect(quickRange('week', new Date(2026, 0, 3), current)).toEqual({ from: '2025-12-27', to: '2026-01-03' });
  });
});

describe('formProblem', () => {
  const form = initialForm(march10);
  it.each<[string, Partial<ReportForm>, string | null]>([
    ['the defaults', {}, null],
    ['group scope without a group', { scope: 'group' }, 'reports.modal.errorNoTarget'],
    ['user scope without a user', { scope: 'user', from: '' }, 'reports.modal.errorNoTarget'],
    ['group scope with a group', { scope: 'group', groupId: 'g1' }, null],
    ['"To" cleared', { to: '' }, 'reports.modal.errorRange'],
    ['"From" after "To"', { from: '2026-03-11' }, 'reports.modal.errorRange'],
    ['one day', { from: '2026-03-10' }, null],
  ])('%s', (_, change, problem) => {
    expect(formProblem({ ...form, ...change })).toBe(problem);
  });
});

it.each<[Partial<ReportForm>, string]>([
  [{ scope: 'company', groupId: 'g1' }, 'all'],
  [{ scope: 'group', groupId: 'g1' }, 'g1'],
  [{ scope: 'user', userId: 'u7' }, 'u7'],
])('the target of %j is %s', (change, target) => {
  expect(reportRequest({ ...initialForm(march10), ...change }, 'uk')).toEqual({
    report_type: 'time_status',
    scope: change.scope,
    target,
    date_from: '2026-03-03',
    date_to: '2026-03-10',
    locale: 'uk',
  });
});

it.each([
  ['Q1: sales/ops', 'Q1 salesops.pdf'],
  ['Звіт', 'report.pdf'],
  ['Informe de España', 'Informe de Espaa.pdf'],
  ['a  b_c-d', 'a  b_c-d.pdf'],
  ['', 'report.pdf'],
])('report %j downloads as %j', (name, file) => {
  expect(downloadFileName(name)).toBe(file);
});

it.each([
  ['time_status', 'reports.type.timeStatus', 'blue'],
  ['file_movement', 'reports.type.fileMovement', 'danger'],
  ['group', 'reports.type.group', 'violet'],
  ['company', 'reports.type.company', 'safe'],
  ['toString', 'reports.type.company', 'safe'],
  ['', 'reports.type.company', 'safe'],
])('type %j', (type, label, tone) => {
  expect(reportTypeOf(type)).toEqual({ label, tone });
});

describe('loadReportsPage', () => {
  const fake = installFakeBridge();
  beforeEach(() => fake.answers.clear());
  const previous = { reports: [], groups: [{ id: 'g', name: 'G' }], users: [] };

  it('pickers an admin may not read keep what was shown; odd records show what is known', async () => {
    fake.answers.set('/api/reports', [{ id: 'r1', name: 7, report_type: null }]);
    fake.answers.set('/api/groups', failWith('API error 403: Permission denied'));
    fake.answers.set('/api/users?per_page=500', { users: [{ id: 'u1', system_name: 'jdoe' }] });
    expect(await loadReportsPage(previous)).toEqual({
      reports: [{ id: 'r1', name: '7', reportType: '', periodStart: '', periodEnd: '', createdAt: '' }],
      groups: previous.groups,
      users: [{ id: 'u1', name: 'jdoe' }],
    });
  });

  it('the user picker offers every user of a deployment larger than one page', async () => {
    fake.answers.set('/api/reports', []);
    fake.answers.set('/api/groups', []);
    answerUserPages(fake, 501);
    expect((await loadReportsPage(previous)).users.at(-1)).toEqual({ id: 'u500', name: 'User 500' });
  });

  it('a failed report list fails the load', async () => {
    fake.answers.set('/api/reports', failWith('API error 500: x'));
    await expect(loadReportsPage(previous)).rejects.toBe('API error 500: x');
  });
});

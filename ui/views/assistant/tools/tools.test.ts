import { beforeEach, describe, expect, it } from 'vitest';
import { assistantSources } from '../../../runtime/server/assistantSources';
import { failHttp, failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { toolDeclarations } from './declarations';
import { runTool, maxResultChars, type ToolContext } from './dispatcher';
import type { PdfAttachment } from './generatePdf';
import { attendanceDay, daysBetween, durationText } from './statusBreakdown';

const fake = installFakeBridge();
let attached: PdfAttachment[] = [];
const context = (buildPdf?: ToolContext['buildPdf'], canSee: ToolContext['canSee'] = () => true): ToolContext => ({
  sources: assistantSources,
  canSee,
  buildPdf,
  attach: (attachment) => attached.push(attachment),
});
const run = (name: string, args: unknown = {}) => runTool(name, args, context());
const endpoints = () => fake.calls.map((call) => call.args.endpoint);

beforeEach(() => {
  fake.answers.clear();
  fake.calls.length = 0;
  attached = [];
});

describe('server tools', () => {
  it('list_users asks for at most 200 rows, drops dismissed users and filters presence', async () => {
    const users = Array.from({ length: 250 }, (_, i) => ({
      id: `u${i}`,
      system_name: `sys${i}`,
      display_name: i === 0 ? '' : `User ${i}`,
      group_name: i === 1 ? 'Sales' : undefined,
      online: i % 2 === 0,
      dismissed: i === 2,
    }));
    fake.answers.set('/api/users?per_page=200', { users });
    const all = await run('list_users', { limit: 500 });
    expect(endpoints()).toEqual(['/api/users?per_page=200']);
    expect(all.count).toBe(249);
    expect((all.users as unknown[]).length).toBe(200);
    expect((all.users as unknown[]).slice(0, 2)).toEqual([
      { id: 'u0', name: 'sys0', group: '—', online: true },
      { id: 'u1', name: 'User 1', group: 'Sales', online: false },
    ]);
    fake.answers.set('/api/users?per_page=50&group_id=g1', users.slice(0, 5));
    expect(await run('list_users', { status: 'online', group_id: 'g1' })).toMatchObject({ count: 2 });
    expect(await run('list_users', { status: 'offline', group_id: 'g1' })).toMatchObject({ count: 2 });
  });

  it.each([
    ['get_analytics_overview', {}, '/api/analytics?period=week&group=all'],
    ['get_analytics_overview', { period: 'today', group: 'Sales' }, '/api/analytics?period=today&group=Sales'],
    ['get_file_transfers', { limit: 900, action: 'all' }, '/api/filetransfers?per_page=200'],
    [
      'get_file_transfers',
      { action: 'usb_connect', date_from: '2026-01-01' },
      '/api/filetransfers?per_page=50&action=usb_connect&date_from=2026-01-01',
    ],
    ['get_alerts', { limit: 500 }, '/api/alerts?per_page=100'],
    ['get_alerts', {}, '/api/alerts?per_page=30'],
    ['get_activity_log', { limit: 'many' }, '/api/logs?per_page=50'],
    ['search_keylogs', { query: 'pass word', user_id: 'u1' }, '/api/keylogs?per_page=30&search=pass+word&user_id=u1'],
    [
      'get_screenshots_stats',
      { date_from: '2026-01-01', date_to: '2026-01-02' },
      '/api/screenshots?per_page=500&date_from=2026-01-01&date_to=2026-01-02',
    ],
  ])('%s with %j reads %s', async (name, args, endpoint) => {
    fake.answers.set(endpoint, []);
    await run(name, args);
    expect(endpoints()).toEqual([endpoint]);
  });

  it('condenses transfers, alerts, logs, keylogs and screenshots', async () => {
    fake.answers.set('/api/filetransfers?per_page=50', {
      total: 42,
      transfers: [
        { timestamp: 't1', user_name: 'ann', action: 'usb_connect', file_name: 'a.txt', file_size: 10, blocked: true },
        { timestamp: 't2', user_name: 'bob', action: 'clipboard', content_preview: 'x'.repeat(100) },
        { timestamp: 't3', user_name: 'bob', action: 'clipboard' },
      ],
    });
    expect(await run('get_file_transfers')).toEqual({
      total_matched: 42,
      returned: 3,
      by_action: { usb_connect: 1, clipboard: 2 },
      rows: [
        { time: 't1', user: 'ann', action: 'usb_connect', file: 'a.txt', size_bytes: 10, blocked: true },
        { time: 't2', user: 'bob', action: 'clipboard', file: 'x'.repeat(80), size_bytes: 0, blocked: false },
        { time: 't3', user: 'bob', action: 'clipboard', file: '—', size_bytes: 0, blocked: false },
      ],
    });

    fake.answers.set('/api/alerts?per_page=30', {
      alerts: [{ severity: 'critical', message: 'm', read: false, timestamp: 't' }, { severity: 'info' }],
    });
    expect(await run('get_alerts', { severity: 'critical' })).toEqual({
      count: 1,
      alerts: [{ time: 't', severity: 'critical', message: 'm', read: false }],
    });

    fake.answers.set('/api/logs?per_page=50', [
      { log_type: 'admin', user_name: 'root', message: 'x', timestamp: 't' },
      { log_type: 'sync' },
    ]);
    expect(await run('get_activity_log', { log_type: 'admin' })).toEqual({
      count: 1,
      logs: [{ time: 't', type: 'admin', user: 'root', message: 'x' }],
    });

    fake.answers.set('/api/keylogs?per_page=30&search=q', {
      keylogs: [{ text: 'k'.repeat(250), app_name: 'app', window_title: 'w', user_name: 'u', timestamp: 't' }, { text: 'short' }],
    });
    const keylogs = await run('search_keylogs', { query: 'q' });
    expect(keylogs.total).toBe(2);
    expect((keylogs.matches as { excerpt: string }[]).map((m) => m.excerpt)).toEqual([`${'k'.repeat(200)}…`, 'short']);

    fake.answers.set('/api/screenshots?per_page=500', {
      total: 900,
      screenshots: [
        { user_name: 'ann', timestamp: '2026-01-01T10:00:00Z' },
        { user_name: 'ann', timestamp: '2026-01-02T10:00:00Z' },
        { user_name: 'bob', timestamp: '2026-01-02T11:00:00Z' },
      ],
    });
    expect(await run('get_screenshots_stats')).toEqual({
      total: 900,
      per_user: { ann: 2, bob: 1 },
      per_day: { '2026-01-01': 1, '2026-01-02': 2 },
    });
  });

  const alertRows = {
    alerts: [
      { severity: 'warning', message: 'usb', timestamp: 't1' },
      { severity: 'critical', message: 'policy', timestamp: 't2' },
      { severity: 'info', message: 'agent', timestamp: 't3' },
      { severity: 'warning', message: 'offline', timestamp: 't4' },
      { message: 'unrated', timestamp: 't5' },
    ],
  };
  it.each([
    ['warning', ['usb', 'offline']],
    ['critical', ['policy']],
    ['info', ['agent', 'unrated']],
    ['all', ['usb', 'policy', 'agent', 'offline', 'unrated']],
  ])('get_alerts keeps the severity %s, an unrated alert counting as info as the console shows it', async (severity, messages) => {
    fake.answers.set('/api/alerts?per_page=30', alertRows);
    const result = await run('get_alerts', { severity });
    expect((result.alerts as { message: string }[]).map((alert) => alert.message)).toEqual(messages);
    expect(result.count).toBe(messages.length);
  });

  it('get_alerts offers only the severities the server sends and refuses any other', async () => {
    expect(toolDeclarations.find((tool) => tool.name === 'get_alerts')?.parameters?.properties?.severity.enum).toEqual([
      'all',
      'info',
      'warning',
      'critical',
    ]);
    fake.answers.set('/api/alerts?per_page=30', alertRows);
    expect(await run('get_alerts', { severity: 'high' })).toEqual({ error: 'severity must be one of all, info, warning, critical' });
  });

  it('list_groups writes schedules as hours and minutes', async () => {
    fake.answers.set('/api/groups', [
      { id: 'g1', name: 'Sales', work_start: 9 * 3600, work_end: 18 * 3600 + 1800, users: [{}, {}], online_count: 1 },
      { id: 'g2', name: 'Ops' },
    ]);
    expect(await run('list_groups')).toEqual({
      count: 2,
      groups: [
        {
          id: 'g1',
          name: 'Sales',
          work_start: '09:00',
          work_end: '18:30',
          work_start_seconds: 32400,
          work_end_seconds: 66600,
          user_count: 2,
          online_count: 1,
        },
        {
          id: 'g2',
          name: 'Ops',
          work_start: '—',
          work_end: '—',
          work_start_seconds: null,
          work_end_seconds: null,
          user_count: 0,
          online_count: 0,
        },
      ],
    });
  });
});

describe('the dispatcher never throws', () => {
  it.each([
    ['make_coffee', {}, { error: 'Unknown tool: make_coffee' }],
    ['toString', {}, { error: 'Unknown tool: toString' }],
    ['list_groups', {}, { error: 'API error 404: no answer for /api/groups' }],
    ['get_status_breakdown', { date_from: '2026-01-01' }, { error: 'date_from and date_to are required' }],
    ['search_keylogs', null, { error: 'query is required' }],
    ['generate_pdf', { title: 'Weekly' }, { ok: false, error: 'title and sections are required' }],
    ['generate_pdf', { sections: [] }, { ok: false, error: 'title and sections are required' }],
  ])('%s %j', async (name, args, expected) => {
    expect(await run(name, args)).toEqual(expected);
    expect(attached).toEqual([]);
  });

  const refused = failHttp(403, '{"error":"Forbidden: insufficient permissions"}');
  it.each([
    ['list_groups', {}, ['/api/groups']],
    ['get_alerts', { severity: 'warning' }, ['/api/alerts?per_page=30']],
    ['search_keylogs', { query: 'q' }, ['/api/keylogs?per_page=30&search=q']],
    [
      'get_status_breakdown',
      { date_from: '2026-01-05', date_to: '2026-01-06' },
      ['/api/monitoring/2026-01-05', '/api/monitoring/2026-01-06'],
    ],
  ])('%s refused by the server tells the model it is not allowed', async (name, args, refusedEndpoints) => {
    fake.answers.set('/api/settings/inactivity-statuses', { statuses: [] });
    for (const endpoint of refusedEndpoints) fake.answers.set(endpoint, refused);
    expect(await run(name, args)).toEqual({ error: 'not allowed for this administrator' });
  });

  it.each([
    [500, '{"error":"database is locked"}'],
    [503, 'upstream unavailable'],
  ])('a read the server fails on (%i %s) reaches the model in plain words', async (status, body) => {
    fake.answers.set('/api/groups', failHttp(status, body));
    expect(await run('list_groups')).toEqual({
      error: 'the monitoring server failed to answer this read; it may work if tried again later',
    });
  });

  it('answers a server list of the wrong shape with an error', async () => {
    fake.answers.set('/api/alerts?per_page=30', { nothing: true });
    expect(await run('get_alerts')).toEqual({ error: 'unexpected answer from the server: no list "alerts"' });
  });

  it('cuts an oversized result with a marker', async () => {
    fake.answers.set('/api/analytics?period=week&group=all', { blob: 'x'.repeat(maxResultChars * 2) });
    const result = await run('get_analytics_overview');
    expect(result.truncated).toBe(true);
    expect(String(result.partial_json)).toMatch(/…\[cut\]$/);
    expect(String(result.partial_json).length).toBeLessThan(maxResultChars + 10);
  });
});

describe('generate_pdf', () => {
  it('puts the built PDF into the attachment slot and tells the model only a summary', async () => {
    const contents: unknown[] = [];
    const build: ToolContext['buildPdf'] = async (content) => {
      contents.push(content);
      return { bytes: new TextEncoder().encode('%PDF-1.4 x'), fileName: 'weekly.pdf' };
    };
    const args = { title: 'Weekly', sections: [{ heading: 'H', table: { headers: ['a'], rows: [[1, 'b']] } }, 'junk'] };
    expect(await runTool('generate_pdf', args, context(build))).toEqual({
      ok: true,
      filename: 'weekly.pdf',
      size_bytes: 10,
      note: 'PDF generated successfully. It will be attached to your reply automatically.',
    });
    expect(contents).toEqual([
      {
        title: 'Weekly',
        subtitle: undefined,
        sections: [{ heading: 'H', paragraph: undefined, table: { headers: ['a'], rows: [['1', 'b']] } }],
      },
    ]);
    expect(attached).toEqual([
      { kind: 'pdf', title: 'Weekly', filename: 'weekly.pdf', dataUrl: `data:application/pdf;base64,${btoa('%PDF-1.4 x')}`, sizeBytes: 10 },
    ]);
  });
});

describe('get_status_breakdown', () => {
  it.each([
    ['2026-01-01', '2026-01-03', ['2026-01-01', '2026-01-02', '2026-01-03']],
    ['2026-03-05', '2026-03-04', []],
    ['2026-02-30x', '2026-03-04', []],
  ])('days from %s to %s', (from, to, days) => {
    expect(daysBetween(from, to)).toEqual(days);
  });

  it('reads at most the first 62 days of a 90-day range, one after another', async () => {
    const days = daysBetween('2026-01-01', '2026-03-31');
    expect(days).toHaveLength(62);
    expect(days.at(-1)).toBe('2026-03-03');
    fake.answers.set('/api/settings/inactivity-statuses', { statuses: [] });
    await run('get_status_breakdown', { date_from: '2026-01-01', date_to: '2026-03-31' });
    expect(endpoints().filter((e) => String(e).startsWith('/api/monitoring/'))).toEqual(days.map((d) => `/api/monitoring/${d}`));
  });

  it('with date_from after date_to reads no day', async () => {
    fake.answers.set('/api/settings/inactivity-statuses', { statuses: [] });
    expect(await run('get_status_breakdown', { date_from: '2026-03-05', date_to: '2026-03-01' })).toMatchObject({
      users_count: 0,
      users: [],
      attendance: [],
    });
    expect(endpoints()).toEqual(['/api/settings/inactivity-statuses']);
  });

  it('an 08:50 arrival and 18:30 leave against 09:00–18:00 is 40 minutes of overtime', () => {
    expect(attendanceDay('2026-01-05', 8 * 3600 + 50 * 60, 18 * 3600 + 30 * 60, { start: 9 * 3600, end: 18 * 3600 })).toEqual({
      date: '2026-01-05',
      first: '08:50',
      last: '18:30',
      expected: '09:00–18:00',
      late_min: 0,
      early_start_min: 10,
      late_end_min: 30,
      early_end_min: 0,
      overtime_min: 40,
    });
    expect(attendanceDay('2026-01-05', 9 * 3600, 17 * 3600, { start: null, end: 18 * 3600 })).toMatchObject({
      expected: null,
      late_min: 0,
      early_end_min: 60,
    });
  });

  it.each([
    [0, '0m'],
    [-5, '0m'],
    [59 * 60 + 29, '59m'],
    [3600, '1h 00m'],
    [5 * 3600 + 7 * 60, '5h 07m'],
  ])('%i seconds read %s', (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });

  const lunch = (block_type: string) => ({
    groups: [{ name: 'Sales', users: [{ id: 'u1', name: 'Ann', activities: [{ start: 0, end: 60, block_type }] }] }],
  });
  const statusList = JSON.stringify([
    { id: 'lunch', label: 'Lunch break' },
    { id: 'call', label: 'Phone call', color: '#fff' },
  ]);
  it.each([
    [
      'an object with its pairs',
      {
        settings: [
          { key: 'theme', value: 'dark' },
          { key: 'inactivity_statuses', value: statusList },
        ],
      },
    ],
    ['a bare list of pairs', [{ key: 'inactivity_statuses', value: statusList }]],
  ])('without the status list falls back to the stored setting in %s', async (_, settings) => {
    fake.answers.set('/api/settings/inactivity-statuses', failWith('API error 500: down'));
    fake.answers.set('/api/settings', settings);
    for (const [day, type] of [
      ['2026-01-05', 'lunch'],
      ['2026-01-06', 'call'],
      ['2026-01-07', 'break'],
    ])
      fake.answers.set(`/api/monitoring/${day}`, lunch(type));
    const result = await run('get_status_breakdown', { date_from: '2026-01-05', date_to: '2026-01-07' });
    expect(Object.keys((result.users as { by_status: object }[])[0].by_status)).toEqual(['Lunch break', 'Phone call', 'Break']);
  });

  it('totals statuses per user with custom names and attendance per day, skipping failed days', async () => {
    fake.answers.set('/api/settings/inactivity-statuses', failWith('API error 500: down'));
    fake.answers.set('/api/settings', {
      settings: [{ key: 'inactivity_statuses', value: JSON.stringify([{ id: 'lunch', label: 'Lunch break' }]) }],
    });
    const group = (users: unknown[]) => ({ groups: [{ name: 'Sales', work_start: 9 * 3600, work_end: 18 * 3600, users }] });
    fake.answers.set(
      '/api/monitoring/2026-01-05',
      group([
        {
          id: 'u1',
          name: 'Ann',
          activities: [
            { start: 8 * 3600 + 50 * 60, end: 12 * 3600, block_type: 'work' },
            { start: 12 * 3600, end: 13 * 3600, block_type: 'lunch' },
            { start: 13 * 3600, end: 18 * 3600 + 30 * 60, block_type: 'work', label: 'work' },
            { start: 100, end: 50, block_type: 'idle', label: ' Meeting ' },
          ],
        },
        { id: 'u2', name: 'Bob', activities: [{ start: 0, end: 60, block_type: 'mystery' }] },
      ]),
    );
    fake.answers.set('/api/monitoring/2026-01-06', failWith('API error 500: down'));
    const result = await run('get_status_breakdown', { date_from: '2026-01-05', date_to: '2026-01-06' });
    expect(result.users).toEqual([
      {
        id: 'u1',
        name: 'Ann',
        group: 'Sales',
        total_seconds: 34800,
        total: '9h 40m',
        by_status: {
          Work: { count: 2, total: '8h 40m' },
          'Lunch break': { count: 1, total: '1h 00m' },
          Meeting: { count: 1, total: '0m' },
        },
      },
      { id: 'u2', name: 'Bob', group: 'Sales', total_seconds: 60, total: '1m', by_status: { mystery: { count: 1, total: '1m' } } },
    ]);
    expect(result.attendance).toEqual([
      {
        user_id: 'u1',
        name: 'Ann',
        group: 'Sales',
        total_late_min: 0,
        total_overtime_min: 40,
        total_early_leave_min: 0,
        days: [attendanceDay('2026-01-05', 8 * 3600 + 50 * 60, 18 * 3600 + 30 * 60, { start: 9 * 3600, end: 18 * 3600 })],
      },
      { user_id: 'u2', name: 'Bob', group: 'Sales', total_late_min: 0, total_overtime_min: 0, total_early_leave_min: 0, days: [] },
    ]);
    const only = await run('get_status_breakdown', { date_from: '2026-01-05', date_to: '2026-01-05', user_id: 'u2' });
    expect(only.users_count).toBe(1);
  });
});

describe('a tool reads only for an administrator whose pages show its data', () => {
  const only =
    (...pages: string[]) =>
    (page: string) =>
      pages.includes(page);
  it.each([
    ['list_users', {}, only('reports', 'ai')],
    ['list_groups', {}, only('reports', 'analytics')],
    ['get_status_breakdown', { date_from: '2026-01-05', date_to: '2026-01-05' }, only('analytics')],
    ['get_analytics_overview', {}, only('monitoring')],
    ['get_file_transfers', {}, only('keylogger')],
    ['get_activity_log', {}, only('reports')],
    ['search_keylogs', { query: 'q' }, only('files')],
    ['get_screenshots_stats', {}, only('settings')],
  ])('%s is refused without a read when the pages are %#', async (name, args, canSee) => {
    expect(await runTool(name, args, context(undefined, canSee))).toEqual({ error: 'not allowed for this administrator' });
    expect(fake.calls).toEqual([]);
  });

  it.each([
    ['list_users', only('users'), '/api/users?per_page=50'],
    ['list_users', only('dashboard'), '/api/users?per_page=50'],
    ['get_activity_log', only('activitylog'), '/api/logs?per_page=50'],
    ['get_alerts', only(), '/api/alerts?per_page=30'],
  ])('%s reads with one of its pages (%#)', async (name, canSee, endpoint) => {
    await runTool(name, {}, context(undefined, canSee));
    expect(endpoints()).toEqual([endpoint]);
  });
});

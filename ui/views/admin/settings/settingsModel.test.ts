import { beforeEach, describe, expect, test } from 'vitest';
import { defaultStatuses } from '../../../runtime/permissions';
import { defaultStorageConfig } from '../../../runtime/server/storage';
import { failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { answerUserPages } from '../../../runtime/testing/userPages';
import { defaultGeneralValues } from './general/generalModel';
import { applyPageLoad, emptyPageLoad, loadSettingsPage, type PageValues } from './settingsModel';

const fake = installFakeBridge();
const start: PageValues = {
  values: defaultGeneralValues,
  statuses: defaultStatuses,
  storage: defaultStorageConfig,
  connection: { url: '', port: '8443' },
};

const answers: Record<string, unknown> = {
  '/api/settings': {
    settings: [
      { key: 'screenshot_storage', value: 'local' },
      { key: 'batch_size', value: '250' },
    ],
  },
  '/api/settings/screenshot-storage': { backend: 's3', s3_bucket: 'shots', has_secret: true, soft_quota_bytes: 1024 },
  '/api/health': { version: '2.4.1', status: 'ok', uptime_seconds: 60, db_connected: true },
  '/api/admins': [{ id: 'a1', username: 'admin', role: 'super', created_at: '2026-01-01 00:00:00', permissions: {} }],
  '/api/screenshots/forecast': { last_7d_count: 7 },
  '/api/settings/storage-usage': { used_bytes: 10 },
  '/api/users?per_page=500&include_dismissed=true': [{ id: 'u1', screenshots_disabled: true }],
  '/api/groups': { groups: [{ id: 'g1', name: 'Sales' }] },
};

describe('loading the settings page', () => {
  beforeEach(() => {
    fake.answers = new Map(Object.entries(answers));
    fake.calls.length = 0;
  });

  test('asks for every part before any answer arrives', async () => {
    const load = loadSettingsPage();
    // Every request is out before the first answer is read.
    expect(fake.calls.map((call) => call.args.endpoint ?? call.cmd)).toEqual([
      '/api/settings',
      '/api/settings/screenshot-storage',
      'get_connection_info',
      '/api/health',
      '/api/admins',
      '/api/screenshots/forecast',
      '/api/settings/storage-usage',
      '/api/users?per_page=500&include_dismissed=true',
      '/api/groups',
      'get_pin_fingerprint',
    ]);
    const result = await load;
    expect(result.admins?.map((admin) => admin.username)).toEqual(['admin']);
    expect(result.users?.[0].screenshotsDisabled).toBe(true);
    expect(result.groups?.map((group) => group.name)).toEqual(['Sales']);
    expect(result.problem).toBeNull();
  });

  test('takes the answers in page order: the storage backend of its own record wins over the setting', async () => {
    const page = applyPageLoad(start, await loadSettingsPage());
    expect(page.values).toMatchObject({ screenshot_storage: 's3', batch_size: '250' });
    expect(page.storage).toMatchObject({ backend: 's3', bucket: 'shots', hasSecret: true, softQuotaBytes: 1024 });
  });

  test('each failure is ignored on its own and leaves that part as it was', async () => {
    fake.answers.set('/api/settings', failWith('API error 500: Internal server error'));
    fake.answers.set('/api/admins', failWith('API error 403: Forbidden'));
    const load = await loadSettingsPage();
    expect(load.settings).toBeNull();
    expect(load.problem).toBe('API error 500: Internal server error');
    expect(load.admins).toBeNull();
    expect(load.health?.version).toBe('2.4.1');
    // The connection command is not answered by the fake: the fields keep their text.
    const page = applyPageLoad(start, load);
    expect(page.values.batch_size).toBe('100');
    expect(page.connection).toEqual({ url: '', port: '8443' });
  });

  test('the agents are every user of a deployment larger than one page', async () => {
    answerUserPages(fake, 520, { includeDismissed: true });
    expect((await loadSettingsPage()).users?.map((user) => user.id).at(-1)).toBe('u519');
  });

  test('the stored connection fills the address fields when it has them', () => {
    const connection = (server_url: string, server_port: number) =>
      applyPageLoad({ ...start, connection: { url: 'typed', port: '9000' } }, { ...emptyPageLoad, connection: { server_url, server_port } })
        .connection;
    expect(connection('10.0.0.2', 8443)).toEqual({ url: '10.0.0.2', port: '8443' });
    expect(connection('', 0)).toEqual({ url: 'typed', port: '9000' });
  });
});

// @vitest-environment jsdom
// The settings page against a fake bridge: what an administrator without the right
// to change settings can press, the warning when unsaved changes are left behind,
// and a downloads manifest that cannot be fetched.
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../../../i18n';
import { notices } from '../../../runtime/controls/notices';
import { defaultPermissions, defaultStatuses, type Permissions } from '../../../runtime/permissions';
import { SessionProvider } from '../../../runtime/session';
import { failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { SettingsPage } from './SettingsPage';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const fake = installFakeBridge();
const mount = mountPointPerTest();

const answers: Record<string, unknown> = {
  '/api/settings': { settings: [{ key: 'inactivity_statuses', value: JSON.stringify(defaultStatuses) }] },
  '/api/settings/screenshot-storage': { backend: 's3', s3_bucket: 'shots', has_secret: true },
  '/api/health': { version: '2.4.1', status: 'ok', uptime_seconds: 60, db_connected: true },
  '/api/admins': [],
  '/api/screenshots/forecast': { last_7d_count: 7 },
  '/api/settings/storage-usage': { used_bytes: 10 },
  '/api/users?per_page=500&include_dismissed=true': [{ id: 'u1', hostname: 'pc-1', screenshots_disabled: false }],
  '/api/groups': [],
  '/api/updates/server/status': { current_version: '2.4.1', latest_version: '2.4.2', auto_update_enabled: true },
};

const nativeError = 'fetch manifest: Could not resolve host: releases.invalid';

beforeEach(() => {
  fake.answers = new Map(Object.entries(answers));
  fake.commands = new Map<string, unknown>([
    ['get_connection_info', { server_url: '10.0.0.2', server_port: 8443 }],
    ['get_pin_fingerprint', 'AB:CD'],
    ['fetch_downloads_manifest', failWith(nativeError)],
  ]);
  for (const notice of notices.snapshot()) notices.dismiss(notice.id);
});
afterEach(() => {
  for (const notice of notices.snapshot()) notices.dismiss(notice.id);
});

const editor: Permissions = {
  ...defaultPermissions,
  pages: { settings: true },
  actions: { ...defaultPermissions.actions, 'settings.edit': true },
};
const viewer: Permissions = { ...defaultPermissions, pages: { settings: true } };

/** Draws the page and lets every fake answer arrive. */
async function open(permissions: Permissions) {
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <SessionProvider permissions={permissions} statuses={defaultStatuses} onStatusesSaved={() => undefined}>
          <SettingsPage />
        </SessionProvider>
      </I18nProvider>,
    ),
  );
  await settle(() => byTestId('settings-update-check') !== null);
}

const byTestId = (testId: string) => mount.box.querySelector<HTMLElement>(`[data-testid="${testId}"]`);
const valueOf = (testId: string) => (byTestId(testId) as HTMLInputElement).value;

/** Lets pending answers arrive until `ready` holds; the fake answers at once, so few rounds are needed. */
async function settle(ready: () => boolean) {
  for (let round = 0; round < 50 && !ready(); round += 1) await act(async () => undefined);
  expect(ready()).toBe(true);
}

const typeInto = (testId: string, text: string) =>
  act(() => {
    const input = byTestId(testId) as HTMLInputElement;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });

// Every control that changes the server's settings, beside the fields of the same sections.
const changing = [
  'storage-save',
  'storage-test',
  'storage-bucket',
  'storage-path-style',
  'agents-camera-u1',
  'settings-update-auto',
  'settings-update-check',
  'status-label-0',
  'settings-log_retention_days',
];

describe('the settings page', () => {
  it.each([
    { right: 'with', permissions: editor, enabled: true },
    { right: 'without', permissions: viewer, enabled: false },
  ])('$right "settings.edit", every control that changes a setting is enabled: $enabled', async ({ permissions, enabled }) => {
    await open(permissions);
    expect(changing.map((testId) => [testId, !(byTestId(testId) as HTMLButtonElement).disabled])).toEqual(
      changing.map((testId) => [testId, enabled]),
    );
    expect(byTestId('settings-save') !== null).toBe(enabled);
  });

  it('shows a downloads manifest that failed in a translated sentence, with the native text behind it', async () => {
    await open(editor);
    expect(byTestId('agents-manifest-error')!.textContent).toBe(
      "The list of client downloads could not be loaded. Check this computer's internet connection and open Settings again.",
    );
    const detail = byTestId('agents-manifest-error-detail')!;
    expect(detail.closest('details')?.open).toBe(false);
    expect(detail.textContent).toBe(nativeError);
  });

  it('marks unsaved changes and, when it closes with them, says they were discarded', async () => {
    await open(editor);
    expect(byTestId('settings-unsaved')).toBeNull();
    typeInto('status-label-0', 'Lunch');
    expect(byTestId('settings-unsaved')?.textContent).toBe('Unsaved changes');
    expect(notices.snapshot()).toEqual([]);
    act(() => mount.root.render(null));
    expect(notices.snapshot().map((notice) => [notice.kind, notice.text])).toEqual([
      ['info', 'Settings: the changes you had not saved were discarded.'],
    ]);
  });

  it('closes without a word once the changes are saved, or when they were undone', async () => {
    fake.answers.set('/api/settings', (body: unknown) => (body === undefined ? answers['/api/settings'] : null));
    await open(editor);
    typeInto('status-label-0', 'Lunch');
    await act(async () => byTestId('settings-save')!.click());
    await settle(() => byTestId('settings-save')!.dataset.state === 'saved');
    expect(byTestId('settings-unsaved')).toBeNull();
    expect(fake.calls.filter((call) => call.cmd === 'api_post').map((call) => call.args.endpoint)).toEqual(['/api/settings']);
    typeInto('settings-log_retention_days', '45');
    typeInto('settings-log_retention_days', '90');
    expect(byTestId('settings-unsaved')).toBeNull();
    act(() => mount.root.render(null));
    expect(notices.snapshot()).toEqual([]);
  });

  it("takes no edit of a setting before the server's values are in", async () => {
    let release = () => undefined as void;
    const held = new Promise<void>((resolve) => (release = resolve));
    fake.answers.set('/api/settings', () => held.then(() => ({ settings: [{ key: 'log_retention_days', value: '45' }] })));
    await act(async () =>
      mount.root.render(
        <I18nProvider initial="en">
          <SessionProvider permissions={editor} statuses={defaultStatuses} onStatusesSaved={() => undefined}>
            <SettingsPage />
          </SessionProvider>
        </I18nProvider>,
      ),
    );
    const fields = [
      'settings-log_retention_days',
      'status-label-0',
      'storage-quota',
      'storage-backend-s3',
      'settings-screenshot_interval',
      'settings-save',
    ];
    const enabled = () => fields.map((testId) => !(byTestId(testId) as HTMLInputElement).disabled);
    expect(byTestId('view-settings')!.dataset.state).toBe('loading');
    expect(enabled()).toEqual(fields.map(() => false));
    // The address fields change nothing on the server and take text at once; the loaded values still come in.
    typeInto('settings-server-url', '10.9.9.9');
    await act(async () => release());
    await settle(() => byTestId('view-settings')!.dataset.state === 'loaded');
    expect(enabled()).toEqual(fields.map(() => true));
    expect([valueOf('settings-server-url'), valueOf('settings-log_retention_days')]).toEqual(['10.9.9.9', '45']);
  });

  it('keeps what is typed into the storage form while the page changes around it', async () => {
    let uptime = 60;
    fake.answers.set('/api/health', () => ({ version: '2.4.1', status: 'ok', uptime_seconds: (uptime += 60), db_connected: true }));
    await open(editor);
    expect(valueOf('storage-bucket')).toBe('shots');
    typeInto('storage-bucket', 'other');
    await act(async () => byTestId('settings-test-connection')!.click());
    await settle(() => byTestId('settings-test-connection')!.textContent === 'Connected');
    expect(byTestId('settings-health-line')!.textContent).toContain('Uptime: 0h 3m');
    expect(valueOf('storage-bucket')).toBe('other');
  });
});

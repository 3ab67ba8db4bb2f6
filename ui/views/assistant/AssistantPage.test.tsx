// @vitest-environment jsdom
import { act } from 'react';
import { expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n';
import { installFakeBridge } from '../../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../../runtime/testing/mountPoint';
import { AssistantPage } from './AssistantPage';

const bridge = installFakeBridge();
const mount = mountPointPerTest();
const keyButton = () => mount.box.querySelector<HTMLButtonElement>('[data-testid="assistant-open-settings"]')!;

it.each([
  [{ hasKey: false, baseUrl: '', defaultBaseUrl: '' }, 'Set the API key'],
  [{ hasKey: true, baseUrl: '', defaultBaseUrl: '' }, 'API key settings'],
  [() => Promise.reject('no shell'), 'Set the API key'],
])('the key button reads as the stored key allows (%#)', async (settings, label) => {
  bridge.commands.set('assistant_settings', settings);
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <AssistantPage />
      </I18nProvider>,
    ),
  );
  await vi.waitFor(() => expect(bridge.calls.some((call) => call.cmd === 'assistant_settings')).toBe(true));
  await act(async () => undefined);
  expect(keyButton().textContent?.trim()).toBe(label);
});

it('the key dialog is titled by the service, not by the page', async () => {
  bridge.commands.set('assistant_settings', { hasKey: true, baseUrl: '', defaultBaseUrl: '' });
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <AssistantPage />
      </I18nProvider>,
    ),
  );
  await act(async () => keyButton().click());
  const dialog = mount.box.ownerDocument.querySelector('[data-testid="assistant-settings-dialog"]')!;
  expect(dialog.querySelector('.kx-dialog__title')?.textContent).toBe('Language-model service');
});

// @vitest-environment jsdom
import { act } from 'react';
import { expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n';
import { installFakeBridge } from '../../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../../runtime/testing/mountPoint';
import { AttachmentCard } from './AttachmentCard';

const bridge = installFakeBridge();
const mount = mountPointPerTest();
const attachment = {
  kind: 'pdf',
  title: 'Report',
  filename: 'report.pdf',
  dataUrl: 'data:application/pdf;base64,JVBERg==',
  sizeBytes: 4,
} as const;

async function showCard() {
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <AttachmentCard attachment={attachment} />
      </I18nProvider>,
    ),
  );
  return mount.box.querySelector<HTMLAnchorElement>('[data-testid="assistant-attachment"]')!;
}

it('saves and opens once however often it is clicked while the save runs, and again afterwards', async () => {
  let finish!: (path: string) => void;
  bridge.calls.length = 0;
  bridge.commands.set('save_and_open_pdf', () => new Promise<string>((resolve) => (finish = resolve)));
  const card = await showCard();
  card.click();
  card.click();
  expect(bridge.calls.map((call) => call.cmd)).toEqual(['save_and_open_pdf']);
  await act(async () => finish('/home/a/report.pdf'));
  card.click();
  expect(bridge.calls).toHaveLength(2);
  expect(bridge.calls[0].args).toEqual({ filename: 'report.pdf', dataBase64: 'JVBERg==' });
});

it('a failed save is written to the diagnostic console and falls back to the webview download', async () => {
  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  // The download link's click is only recorded: the test document cannot navigate.
  const downloads = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
  bridge.commands.set('save_and_open_pdf', () => Promise.reject('Failed to write: disk full'));
  const card = await showCard();
  await act(async () => card.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true })));
  await vi.waitFor(() =>
    expect(logged).toHaveBeenCalledWith('[AIChat] save_and_open_pdf failed, fallback to download', 'Failed to write: disk full'),
  );
  expect(downloads).toHaveBeenCalledTimes(1);
  expect((downloads.mock.contexts[0] as HTMLAnchorElement).download).toBe('report.pdf');
  downloads.mockRestore();
  logged.mockRestore();
});

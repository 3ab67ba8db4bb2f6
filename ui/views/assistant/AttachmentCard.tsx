// A PDF attached to a model message: saved through the desktop when clicked,
// the webview's own download otherwise.
import { useRef, type MouseEvent } from 'react';
import { useI18n } from '../../i18n';
import { invokeCommand } from '../../runtime/bridge';
import { ReportIcon } from '../../runtime/icons';
import { dataOfUrl, sizeText } from './chat';
import type { PdfAttachment } from './tools/generatePdf';

function download(attachment: PdfAttachment) {
  const link = document.createElement('a');
  link.href = attachment.dataUrl;
  link.download = attachment.filename;
  link.click();
}

/** Saves through the desktop, or hands the file to the webview's download when that fails. */
function savePdf(attachment: PdfAttachment): Promise<void> {
  return invokeCommand('save_and_open_pdf', { filename: attachment.filename, dataBase64: dataOfUrl(attachment.dataUrl) }).then(
    () => undefined,
    (error: unknown) => {
      console.error('[AIChat] save_and_open_pdf failed, fallback to download', error);
      download(attachment);
    },
  );
}

export function AttachmentCard({ attachment }: { attachment: PdfAttachment }) {
  const { t } = useI18n();
  // Clicks while a save runs are ignored, so one click saves and opens the file once.
  const saving = useRef(false);
  const save = (event: MouseEvent) => {
    event.preventDefault();
    if (saving.current) return;
    saving.current = true;
    void savePdf(attachment).finally(() => {
      saving.current = false;
    });
  };
  return (
    <a
      className="assistant-attachment"
      href={attachment.dataUrl}
      download={attachment.filename}
      onClick={save}
      data-testid="assistant-attachment"
    >
      <ReportIcon size={22} />
      <span className="assistant-attachment__text">
        <strong>{attachment.title}</strong>
        <small>
          {attachment.filename} · {sizeText(attachment.sizeBytes)}
        </small>
      </span>
      <span className="assistant-attachment__action">{t('ai.downloadPdf')}</span>
    </a>
  );
}

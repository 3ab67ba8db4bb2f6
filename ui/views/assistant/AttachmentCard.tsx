// A PDF attached to a model message: saved through the desktop when clicked,
// the webview's own download otherwise.
import type { MouseEvent } from 'react';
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

export function AttachmentCard({ attachment }: { attachment: PdfAttachment }) {
  const { t } = useI18n();
  const save = (event: MouseEvent) => {
    event.preventDefault();
    invokeCommand('save_and_open_pdf', { filename: attachment.filename, dataBase64: dataOfUrl(attachment.dataUrl) }).catch(() =>
      download(attachment),
    );
  };
  return (
    <a className="assistant-attachment" href={attachment.dataUrl} download={attachment.filename} onClick={save} data-testid="assistant-attachment">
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

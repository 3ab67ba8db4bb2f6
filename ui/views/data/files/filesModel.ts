// The file transfers page's rules: how each action is labelled and drawn, the search on
// the page on screen, the action filter's choices and the CSV table.
import type { Translate, TranslationKey } from '../../../i18n';
import { formatServerDateTime, todayIso } from '../../../runtime/dates';
import type { CsvTable } from '../../../runtime/exportCsv';
import { ClipboardIcon, DownloadIcon, GlobeIcon, UploadIcon, UsbCopyIcon, UsbDriveIcon, type IconComponent } from '../../../runtime/icons';
import type { FileTransferRecord } from '../../../runtime/server/fileTransfers';
import { matchesText } from '../../../runtime/text';

export const transfersPageSize = 25;
export const previewLength = 60;

/** The colour family of an action's icon tile and badge (a CSS modifier). */
export type ActionTone = 'clipboard' | 'warning' | 'neutral' | 'danger' | 'download';

interface ActionLook {
  tone: ActionTone;
  icon: IconComponent | null;
}

const actions: Record<string, ActionLook> = {
  clipboard: { tone: 'clipboard', icon: ClipboardIcon },
  clipboard_copy: { tone: 'clipboard', icon: ClipboardIcon },
  clipboard_paste: { tone: 'clipboard', icon: ClipboardIcon },
  usb_connect: { tone: 'warning', icon: UsbDriveIcon },
  usb_disconnect: { tone: 'neutral', icon: UsbDriveIcon },
  usb_copy: { tone: 'danger', icon: UsbCopyIcon },
  upload: { tone: 'warning', icon: UploadIcon },
  download: { tone: 'download', icon: DownloadIcon },
  browser_download: { tone: 'download', icon: GlobeIcon },
};

/** Any other action is drawn like the clipboard, without an icon. */
export const actionLook = (action: string): ActionLook =>
  Object.hasOwn(actions, action) ? actions[action] : { tone: 'clipboard', icon: null };

/** The action's translated label, or its raw value when it has none. */
export const actionLabel = (action: string, t: Translate): string =>
  Object.hasOwn(actions, action) ? t(`files.action.${action}` as TranslationKey) : action;

/** The actions the filter offers, after "All actions". */
export const filterActions = ['clipboard', 'usb_connect', 'usb_disconnect', 'browser_download'] as const;

/** The rows on screen that the search text matches (user, file, source application, preview). */
export const searchTransfers = (rows: readonly FileTransferRecord[], search: string): FileTransferRecord[] =>
  rows.filter((row) => matchesText([row.userName, row.fileName, row.sourceApp, row.contentPreview], search));

export function transfersCsv(rows: readonly FileTransferRecord[], t: Translate): CsvTable {
  return {
    fileName: `file-transfers-${todayIso()}.csv`,
    header: [
      t('files.field.user'),
      t('files.field.action'),
      t('files.field.sourceApp'),
      t('files.field.destApp'),
      t('files.field.fileName'),
      t('files.field.size'),
      t('files.field.timestamp'),
      t('files.contentPreview'),
    ],
    rows: rows.map((row) => [
      row.userName,
      actionLabel(row.action, t),
      row.sourceApp,
      row.destApp,
      row.fileName,
      row.fileSize > 0 ? row.fileSize : '',
      formatServerDateTime(row.timestamp),
      row.contentPreview,
    ]),
  };
}

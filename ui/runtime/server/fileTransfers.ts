// Data movements that the agents report ("/api/filetransfers"): clipboard, USB, uploads, downloads.
import { apiGet } from '../api';
import { withQuery } from './query';
import { flagOf, numberOf, readPage, textOf, type Item, type Page } from './read';

export interface FileTransferRecord {
  id: string;
  userName: string;
  action: string;
  sourceApp: string;
  destApp: string;
  fileName: string;
  fileSize: number;
  contentPreview: string;
  blocked: boolean;
  timestamp: string;
}

export function readFileTransfer(item: Item): FileTransferRecord {
  return {
    id: textOf(item.id),
    userName: textOf(item.user_name),
    action: textOf(item.action),
    sourceApp: textOf(item.source_app),
    destApp: textOf(item.dest_app),
    fileName: textOf(item.file_name),
    fileSize: numberOf(item.file_size),
    contentPreview: textOf(item.content_preview),
    blocked: flagOf(item.blocked),
    timestamp: textOf(item.timestamp),
  };
}

export interface FileTransferQuery {
  page: number;
  perPage: number;
  /** "all" for every action. */
  action: string;
}

export const fileTransfersEndpoint = ({ page, perPage, action }: FileTransferQuery): string =>
  withQuery('/api/filetransfers', [
    ['page', page],
    ['per_page', perPage],
    ['action', action === 'all' ? undefined : action],
  ]);

export const loadFileTransfers = (query: FileTransferQuery): Promise<Page<FileTransferRecord>> =>
  apiGet(fileTransfersEndpoint(query)).then((answer) => readPage(answer, 'transfers', readFileTransfer));

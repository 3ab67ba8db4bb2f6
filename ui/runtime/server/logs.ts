// The server's activity log ("/api/logs").
import { apiGet } from '../api';
import { withQuery } from './query';
import { requireList, textOf, type Item } from './read';

export interface LogRecord {
  id: string;
  timestamp: string;
  logType: string;
  userName: string;
  message: string;
}

export function readLog(item: Item): LogRecord {
  return {
    id: textOf(item.id),
    timestamp: textOf(item.timestamp),
    logType: textOf(item.log_type),
    userName: textOf(item.user_name),
    message: textOf(item.message),
  };
}

export const readLogs = (answer: unknown): LogRecord[] => requireList(answer, 'logs', readLog);

export function loadLogs({ perPage }: { perPage?: number } = {}): Promise<LogRecord[]> {
  return apiGet(withQuery('/api/logs', [['per_page', perPage]])).then(readLogs);
}

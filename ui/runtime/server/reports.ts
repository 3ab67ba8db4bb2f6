// Reports the server renders and keeps ("/api/reports").
import { invokeCommand } from '../bridge';
import { apiGet, apiPost } from '../api';
import { segment } from './query';
import { requireList, textOf, type Item } from './read';

export interface ReportRecord {
  id: string;
  name: string;
  reportType: string;
  periodStart: string;
  periodEnd: string;
  createdAt: string;
}

export function readReport(item: Item): ReportRecord {
  return {
    id: textOf(item.id),
    name: textOf(item.name),
    reportType: textOf(item.report_type),
    periodStart: textOf(item.period_start),
    periodEnd: textOf(item.period_end),
    createdAt: textOf(item.created_at),
  };
}

export const readReports = (answer: unknown): ReportRecord[] => requireList(answer, 'reports', readReport);

export const loadReports = (): Promise<ReportRecord[]> => apiGet('/api/reports').then(readReports);

export interface ReportRequest {
  report_type: string;
  scope: 'company' | 'group' | 'user';
  target: string;
  date_from: string;
  date_to: string;
  locale: string;
}

export const generateReport = (request: ReportRequest): Promise<unknown> => apiPost('/api/reports/generate', request);

export const deleteReport = (id: string): Promise<unknown> => apiPost('/api/reports/delete', { id });

/**
 * Saves the report's PDF under `fileName` in the downloads folder and opens it; resolves
 * with the saved file's path. Called directly: an expired session is not handled here.
 */
export const downloadReport = (id: string, fileName: string): Promise<string> =>
  invokeCommand('api_download_file', { endpoint: `/api/reports/${segment(id)}/download`, savePath: fileName });

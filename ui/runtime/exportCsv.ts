// Saving a table as CSV: the file is chosen in the shell's save dialog and written by the
// native side, which replaces it atomically.
import { invokeCommand, invokeShell } from './bridge';
import { toCsv } from './csv';

export interface CsvTable {
  /** Offered in the save dialog, for example "keylog-2026-03-05.csv". */
  fileName: string;
  header: readonly string[];
  rows: readonly (readonly (string | number)[])[];
}

/** The path written, or null when the user cancelled the dialog; rejects with the failure's text. */
export async function exportCsv(table: CsvTable, dialogTitle: string): Promise<string | null> {
  const path = await invokeShell('dialog.save', {
    title: dialogTitle,
    defaultPath: table.fileName,
    filters: [{ name: 'CSV', extensions: ['csv'] }],
  });
  if (!path) return null;
  await invokeCommand('write_file', { path, content: toCsv(table.header, table.rows) });
  return path;
}

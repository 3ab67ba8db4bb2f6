// "Export CSV": saves the rows a list view shows, telling the outcome in a notice.
import { useState } from 'react';
import { useI18n } from '../../i18n';
import { errorText } from '../api';
import { exportCsv, type CsvTable } from '../exportCsv';
import { UploadIcon } from '../icons';
import { notify } from './notices';
import { Button } from './Button';

export interface ExportCsvButtonProps {
  /** The table to save, built when the button is pressed. */
  table: () => CsvTable;
  disabled?: boolean;
  testId?: string;
}

export function ExportCsvButton({ table, disabled = false, testId = 'export-csv' }: ExportCsvButtonProps) {
  const { t } = useI18n();
  const [busy, setBusy] = useState(false);

  const run = async () => {
    setBusy(true);
    try {
      const path = await exportCsv(table(), t('csv.dialogTitle'));
      if (path) notify({ kind: 'success', text: t('csv.saved', { file: path }) });
    } catch (error) {
      notify({ kind: 'error', text: t('csv.failed', { err: errorText(error) }) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <Button variant="secondary" disabled={disabled || busy} onClick={run} testId={testId}>
      <UploadIcon size={16} />
      {t('csv.export')}
    </Button>
  );
}

// File transfers: one server page of data movements by action, searched on screen, with every field in a dialog.
import { useState } from 'react';
import { useI18n } from '../../../i18n';
import { DataTable, type Column } from '../../../runtime/controls/DataTable';
import { DetailDialog } from '../../../runtime/controls/DetailDialog';
import { ExportCsvButton } from '../../../runtime/controls/ExportCsvButton';
import { FilterBar } from '../../../runtime/controls/FilterBar';
import { Pager } from '../../../runtime/controls/Pager';
import { SearchBox } from '../../../runtime/controls/SearchBox';
import { Select } from '../../../runtime/controls/Select';
import { useListState } from '../../../runtime/controls/useListState';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { formatServerDateTime } from '../../../runtime/dates';
import { fileTransfersEndpoint, loadFileTransfers, type FileTransferRecord } from '../../../runtime/server/fileTransfers';
import { useServerData } from '../../../runtime/server/useServerData';
import { cutText } from '../../../runtime/text';
import { actionLabel, actionLook, filterActions, previewLength, searchTransfers, transfersCsv, transfersPageSize } from './filesModel';
import './Files.css';

function ActionTile({ action }: { action: string }) {
  const { tone, icon: Icon } = actionLook(action);
  return <span className={`files-tile files-tone--${tone}`}>{Icon && <Icon size={18} />}</span>;
}

export function Files() {
  const { t } = useI18n();
  const [list, controls] = useListState<{ action: string }>({
    page: 1,
    pageSize: transfersPageSize,
    search: '',
    filters: { action: 'all' },
  });
  const query = { page: list.page, perPage: list.pageSize, action: list.filters.action };
  const { data, error, state, loads } = useServerData(() => loadFileTransfers(query), [fileTransfersEndpoint(query)], {
    initial: { rows: [] as FileTransferRecord[], total: 0 },
    errorPrefix: 'File transfers load error:',
  });
  const shown = searchTransfers(data.rows, list.search);
  const [open, setOpen] = useState<FileTransferRecord | null>(null);

  const columns: Column<FileTransferRecord>[] = [
    // The 36 px tile and the cell's padding: a narrower column would cut the tile with an ellipsis.
    { key: 'icon', header: '', width: 68, render: (row) => <ActionTile action={row.action} /> },
    {
      key: 'event',
      header: t('files.field.action'),
      render: (row) => (
        <div className="files-event">
          <div className="files-event__head">
            <strong>{row.userName}</strong>
            <span className={`files-badge files-tone--${actionLook(row.action).tone}`}>{actionLabel(row.action, t)}</span>
            {row.sourceApp && <span className="files-event__app">{row.sourceApp}</span>}
          </div>
          <div className="files-event__detail">{row.contentPreview ? cutText(row.contentPreview, previewLength) : row.fileName}</div>
        </div>
      ),
    },
    {
      key: 'time',
      header: t('files.field.timestamp'),
      width: 170,
      align: 'right',
      render: (row) => <span className="files-time">{formatServerDateTime(row.timestamp)}</span>,
    },
  ];

  return (
    <ViewPage
      title={t('files.title')}
      subtitle={<span data-testid="files-count">{t('files.subtitle', { count: data.total })}</span>}
      testId="view-files"
      problem={error}
      data={{ 'data-state': state, 'data-loads': loads }}
    >
      <FilterBar testId="files-filters" end={<ExportCsvButton table={() => transfersCsv(shown, t)} disabled={shown.length === 0} />}>
        <SearchBox placeholder={t('files.search')} onSearch={controls.setSearch} testId="files-search" />
        <Select
          value={list.filters.action}
          onChange={(action) => controls.setFilter({ action })}
          options={[
            { value: 'all', label: t('filter.allActions') },
            ...filterActions.map((action) => ({ value: action, label: actionLabel(action, t) })),
          ]}
          testId="files-action"
        />
      </FilterBar>

      <DataTable
        className="files-table"
        columns={columns}
        rows={shown}
        rowKey={(row, index) => `${row.id}-${index}`}
        empty={state !== 'loading' && t('files.empty')}
        onRowClick={setOpen}
        loading={state === 'loading'}
        rowClassName={(row) => (row.blocked ? 'files-row--blocked' : undefined)}
        testId="files-table"
      />
      <Pager
        total={data.total}
        page={list.page}
        pageSize={list.pageSize}
        edges={false}
        onChange={(next) => controls.setPage(next.page)}
        testId="files-pager"
      />

      {open && (
        <DetailDialog
          title={actionLabel(open.action, t)}
          width={520}
          onClose={() => setOpen(null)}
          fields={[
            { label: t('files.field.user'), value: open.userName },
            { label: t('files.field.action'), value: actionLabel(open.action, t) },
            { label: t('files.field.sourceApp'), value: open.sourceApp, shown: open.sourceApp !== '' },
            { label: t('files.field.destApp'), value: open.destApp, shown: open.destApp !== '' },
            { label: t('files.field.fileName'), value: open.fileName, shown: open.fileName !== '' },
            { label: t('files.field.size'), value: t('files.field.bytes', { bytes: open.fileSize }), shown: open.fileSize > 0 },
            { label: t('files.field.timestamp'), value: formatServerDateTime(open.timestamp), mono: true },
          ]}
          block={{ label: t('files.contentPreview'), text: open.contentPreview }}
          testId="files-detail"
        />
      )}
    </ViewPage>
  );
}

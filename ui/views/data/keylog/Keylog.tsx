// The keystroke log: one server page of captured typing per day, searchable, with the whole text in a dialog.
import { useState } from 'react';
import { useI18n } from '../../../i18n';
import { DataTable, type Column } from '../../../runtime/controls/DataTable';
import { DatePicker } from '../../../runtime/controls/DatePicker';
import { DetailDialog } from '../../../runtime/controls/DetailDialog';
import { ExportCsvButton } from '../../../runtime/controls/ExportCsvButton';
import { FilterBar } from '../../../runtime/controls/FilterBar';
import { Pager } from '../../../runtime/controls/Pager';
import { Picker } from '../../../runtime/controls/Picker';
import { SearchBox } from '../../../runtime/controls/SearchBox';
import { useListState } from '../../../runtime/controls/useListState';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { formatServerDateTime, todayIso } from '../../../runtime/dates';
import { keylogsEndpoint, loadKeylogs, type KeylogRecord } from '../../../runtime/server/keylogs';
import { useServerData } from '../../../runtime/server/useServerData';
import { cutText } from '../../../runtime/text';
import { keylogCsv, keylogPageSize, userOptions, type KeylogFilters } from './keylogModel';
import './Keylog.css';

const titleLength = 40;

export function Keylog() {
  const { t } = useI18n();
  const [list, controls] = useListState<KeylogFilters>({
    page: 1,
    pageSize: keylogPageSize,
    search: '',
    filters: { userId: 'all', day: todayIso() },
  });
  const query = { page: list.page, perPage: list.pageSize, search: list.search, ...list.filters };
  const { data, error, state, loads } = useServerData(() => loadKeylogs(query), [keylogsEndpoint(query)], {
    initial: { rows: [] as KeylogRecord[], total: 0 },
    errorPrefix: 'Keylog load error:',
  });
  const [open, setOpen] = useState<KeylogRecord | null>(null);

  const columns: Column<KeylogRecord>[] = [
    {
      key: 'entry',
      header: t('keylogger.capturedText'),
      render: (row) => (
        <div className="keylog-entry">
          <div className="keylog-entry__head">
            <strong>{row.userName}</strong>
            <span className="keylog-entry__app">{row.appName}</span>
            {row.windowTitle && <span className="keylog-entry__title">{cutText(row.windowTitle, titleLength)}</span>}
          </div>
          <div className="keylog-entry__text">{row.text}</div>
        </div>
      ),
    },
    {
      key: 'time',
      header: t('keylogger.field.timestamp'),
      width: 170,
      align: 'right',
      render: (row) => <span className="keylog-time">{formatServerDateTime(row.timestamp)}</span>,
    },
  ];

  return (
    <ViewPage
      title={t('keylogger.title')}
      subtitle={<span data-testid="keylog-count">{t('keylogger.subtitle', { count: data.total })}</span>}
      testId="view-keylogger"
      problem={error}
      data={{ 'data-state': state, 'data-loads': loads }}
    >
      <FilterBar testId="keylog-filters" end={<ExportCsvButton table={() => keylogCsv(data.rows, t)} disabled={data.rows.length === 0} />}>
        <SearchBox placeholder={t('keylogger.search')} onSearch={controls.setSearch} testId="keylog-search" />
        <Picker
          value={list.filters.userId}
          onChange={(userId) => controls.setFilter({ userId })}
          options={[{ value: 'all', label: t('filter.allUsers') }, ...userOptions(data.rows)]}
          searchPlaceholder={t('picker.searchUsers')}
          testId="keylog-user"
        />
        <DatePicker value={list.filters.day} maxDate={todayIso()} onChange={(day) => controls.setFilter({ day })} testId="keylog-day" />
      </FilterBar>

      <DataTable
        className="keylog-table"
        columns={columns}
        rows={data.rows}
        rowKey={(row, index) => `${row.id}-${index}`}
        empty={state !== 'loading' && t('keylogger.empty')}
        onRowClick={setOpen}
        loading={state === 'loading'}
        testId="keylog-table"
      />
      <Pager
        total={data.total}
        page={list.page}
        pageSize={list.pageSize}
        onChange={(next) => controls.setPage(next.page)}
        testId="keylog-pager"
      />

      {open && (
        <DetailDialog
          title={t('keylogger.details')}
          width={560}
          onClose={() => setOpen(null)}
          fields={[
            { label: t('keylogger.field.user'), value: open.userName },
            { label: t('keylogger.field.process'), value: open.appName },
            { label: t('keylogger.field.window'), value: open.windowTitle, shown: open.windowTitle !== '' },
            { label: t('keylogger.field.timestamp'), value: formatServerDateTime(open.timestamp), mono: true },
          ]}
          block={{ label: t('keylogger.capturedText'), text: open.text }}
          testId="keylog-detail"
        />
      )}
    </ViewPage>
  );
}

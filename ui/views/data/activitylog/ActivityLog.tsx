// The activity log: the server's latest entries, loaded once and filtered, searched and paged here.
import { useI18n } from '../../../i18n';
import { DataTable, type Column } from '../../../runtime/controls/DataTable';
import { ExportCsvButton } from '../../../runtime/controls/ExportCsvButton';
import { FilterBar } from '../../../runtime/controls/FilterBar';
import { pageRows } from '../../../runtime/controls/listState';
import { Pager } from '../../../runtime/controls/Pager';
import { SearchBox } from '../../../runtime/controls/SearchBox';
import { Select } from '../../../runtime/controls/Select';
import { useListState } from '../../../runtime/controls/useListState';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { formatLocalDateTime } from '../../../runtime/dates';
import { translateLogMessage, translateLogType } from '../../../runtime/logText';
import { loadLogs, type LogRecord } from '../../../runtime/server/logs';
import { useServerData } from '../../../runtime/server/useServerData';
import { filterLogs, logLoadSize, logPageSize, logsCsv, logTone, logTypes, type LogFilters } from './activityLogModel';
import './ActivityLog.css';

const loadLatest = () => loadLogs({ perPage: logLoadSize });

export function ActivityLog() {
  const { t } = useI18n();
  const [list, controls] = useListState<LogFilters>({ page: 1, pageSize: logPageSize, search: '', filters: { type: 'all' } });
  // A failed load leaves the list empty.
  const { data, error, state } = useServerData(loadLatest, [], { initial: [] as LogRecord[], errorPrefix: 'Activity log load error:' });
  const matching = filterLogs(data, list.filters.type, list.search);

  const columns: Column<LogRecord>[] = [
    {
      key: 'time',
      header: t('activitylog.field.time'),
      width: 180,
      render: (log) => <span className="activitylog-time">{formatLocalDateTime(log.timestamp)}</span>,
    },
    {
      key: 'type',
      header: t('activitylog.field.type'),
      // Room for the longest type name in every language ("Адміністрування") on one line.
      width: 170,
      render: (log) => (
        <span className={`activitylog-badge activitylog-tone--${logTone(log.logType)}`}>{translateLogType(log.logType, t)}</span>
      ),
    },
    { key: 'user', header: t('activitylog.field.user'), width: 180, render: (log) => log.userName },
    { key: 'message', header: t('activitylog.field.message'), render: (log) => translateLogMessage(log.message, t) },
  ];

  return (
    <ViewPage
      title={t('activitylog.title')}
      subtitle={t('activitylog.subtitle')}
      testId="view-activitylog"
      problem={error}
      data={{ 'data-state': state, 'data-matching': matching.length }}
    >
      <FilterBar testId="activitylog-filters" end={<ExportCsvButton table={() => logsCsv(matching, t)} disabled={matching.length === 0} />}>
        <SearchBox placeholder={t('activitylog.search')} onSearch={controls.setSearch} testId="activitylog-search" />
        <Select
          value={list.filters.type}
          onChange={(type) => controls.setFilter({ type })}
          options={[
            { value: 'all', label: t('activitylog.filter.allTypes') },
            ...logTypes.map(({ type, label }) => ({ value: type, label: translateLogType(label, t) })),
          ]}
          testId="activitylog-type"
        />
      </FilterBar>

      <DataTable
        className="activitylog-table"
        columns={columns}
        rows={pageRows(matching, list.page, list.pageSize)}
        rowKey={(log, index) => `${log.id}-${index}`}
        empty={state !== 'loading' && t('activitylog.empty')}
        loading={state === 'loading'}
        testId="activitylog-table"
      />
      <Pager
        total={matching.length}
        page={list.page}
        pageSize={list.pageSize}
        onChange={(next) => controls.setPage(next.page)}
        testId="activitylog-pager"
      />
    </ViewPage>
  );
}

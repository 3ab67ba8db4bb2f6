// The analytics page: a period's figures for the deployment or one group.
import { useMemo, useState } from 'react';
import { useI18n } from '../../../i18n';
import { Chart } from '../../../runtime/controls/Chart';
import { DataTable, type Column } from '../../../runtime/controls/DataTable';
import { Dot } from '../../../runtime/controls/Dot';
import { EmptyState } from '../../../runtime/controls/EmptyState';
import { Pager } from '../../../runtime/controls/Pager';
import { Panel, PanelBadge } from '../../../runtime/controls/Panel';
import { RankedBars } from '../../../runtime/controls/RankedBars';
import { Picker } from '../../../runtime/controls/Picker';
import { StatTile } from '../../../runtime/controls/StatTile';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { ActivityIcon, AnalyticsIcon, ClockIcon, MonitoringIcon, ScreenshotsIcon, ServerIcon, UsersIcon } from '../../../runtime/icons';
import { analyticsPeriods, type Analytics as Figures, type AnalyticsPeriod } from '../../../runtime/server/analytics';
import { useServerData } from '../../../runtime/server/useServerData';
import { groupChart, hourlyChart, trendChart } from './analyticsCharts';
import {
  allGroups,
  appTimeText,
  countTone,
  emptyAnalyticsPage,
  idleTone,
  loadAnalyticsPage,
  shownTrend,
  trendTitleKey,
  uptimeHours,
  workHoursText,
  type BadgeTone,
} from './analyticsModel';
import { usePanelPage } from './usePanelPages';
import './Analytics.css';
import { SegmentedControl } from '../../../runtime/controls/SegmentedControl';

const Badge = ({ tone, children }: { tone: BadgeTone; children: number }) => (
  <span className={`analytics-badge analytics-badge--${tone}`}>{children}</span>
);

const Mono = ({ children }: { children: string }) => <span className="analytics-mono">{children}</span>;

export function Analytics() {
  const { t } = useI18n();
  const [period, setPeriod] = useState<AnalyticsPeriod>('today');
  const [group, setGroup] = useState(allGroups);
  const { data, error, pending, loads } = useServerData(() => loadAnalyticsPage(period, group), [period, group], {
    initial: emptyAnalyticsPage,
    errorPrefix: 'Analytics load error:',
  });
  const { analytics: figures, health } = data;
  const noData = <EmptyState text={t('analytics.noData')} />;
  const attendance = usePanelPage(figures.attendance);
  const breaks = usePanelPage(figures.breaksData);
  const screenshots = usePanelPage(figures.screenshotsByUser);
  // Every page's bars are measured against the largest count of the whole list.
  const mostScreenshots = useMemo(
    () => figures.screenshotsByUser.reduce((most, entry) => Math.max(most, entry.count), 1),
    [figures.screenshotsByUser],
  );

  const charts = useMemo(
    () => ({
      groups: groupChart(figures.productivityByGroup, {
        work: t('analytics.series.work'),
        breakPct: t('analytics.series.break'),
        idle: t('analytics.series.idle'),
      }),
      hourly: hourlyChart(figures.activityByHour),
      trend: trendChart(shownTrend(period, figures.trend)),
    }),
    [figures, period, t],
  );

  const attendanceColumns: Column<Figures['attendance'][number]>[] = [
    { key: 'name', header: t('analytics.table.name'), render: (row) => row.name },
    { key: 'start', header: t('analytics.table.avgStart'), render: (row) => <Mono>{row.avgStart}</Mono> },
    { key: 'end', header: t('analytics.table.avgEnd'), render: (row) => <Mono>{row.avgEnd}</Mono> },
    {
      key: 'late',
      header: t('analytics.table.late'),
      align: 'center',
      render: (row) => <Badge tone={countTone(row.lateCount)}>{row.lateCount}</Badge>,
    },
    {
      key: 'early',
      header: t('analytics.table.early'),
      align: 'center',
      render: (row) => <Badge tone={countTone(row.earlyCount)}>{row.earlyCount}</Badge>,
    },
  ];
  const breakColumns: Column<Figures['breaksData'][number]>[] = [
    { key: 'name', header: t('analytics.table.name'), render: (row) => row.name },
    { key: 'avg', header: t('analytics.table.avgBreak'), render: (row) => <Mono>{row.avgBreak}</Mono> },
    {
      key: 'count',
      header: t('analytics.table.idleCount'),
      align: 'center',
      render: (row) => <Badge tone={idleTone(row.idleCount)}>{row.idleCount}</Badge>,
    },
    { key: 'total', header: t('analytics.table.totalIdle'), render: (row) => <Mono>{row.totalIdle}</Mono> },
  ];

  const head = (
    <div className="analytics-toolbar">
      <SegmentedControl
        className="analytics-periods"
        label={t('analytics.periodLabel')}
        options={analyticsPeriods.map((option) => ({
          value: option,
          label: t(`analytics.period.${option}`),
          testId: `analytics-period-${option}`,
        }))}
        value={period}
        onChange={setPeriod}
      />
      <Picker
        value={group}
        onChange={setGroup}
        searchPlaceholder={t('picker.searchGroups')}
        options={[
          { value: allGroups, label: t('analytics.filter.allGroups') },
          ...figures.productivityByGroup.map((entry) => ({ value: entry.name, label: entry.name })),
        ]}
        className="analytics-toolbar__group"
        testId="analytics-group"
      />
    </div>
  );

  return (
    <ViewPage
      title={t('analytics.title')}
      subtitle={t('analytics.subtitle')}
      actions={head}
      testId="view-analytics"
      problem={error}
      data={{ 'data-state': pending ? 'loading' : 'loaded', 'data-loads': loads }}
    >
      {pending ? (
        <div className="analytics-loading" data-testid="analytics-loading">
          {t('analytics.loading')}
        </div>
      ) : (
        <>
          <div className="analytics-tiles">
            <StatTile tone="accent" icon={<UsersIcon size={20} />} label={t('analytics.stat.totalUsers')} testId="analytics-total-users">
              {figures.totalUsers}
              <span className="analytics-online">{t('analytics.stat.onlineBadge', { count: figures.onlineUsers })}</span>
            </StatTile>
            <StatTile tone="safe" icon={<ClockIcon />} label={t('analytics.stat.totalHours')} testId="analytics-total-hours">
              {workHoursText(t, figures.totalWorkHours)}
            </StatTile>
            <StatTile
              tone="info"
              icon={<ActivityIcon size={20} />}
              label={t('analytics.stat.avgStartEnd')}
              testId="analytics-avg-start-end"
            >
              <span className="analytics-clock">
                {figures.avgStart} → {figures.avgEnd}
              </span>
            </StatTile>
            <StatTile tone="warning" icon={<AnalyticsIcon />} label={t('analytics.stat.productivity')} testId="analytics-productivity">
              {figures.productivityPct}%
            </StatTile>
          </div>

          <div className="analytics-grid">
            <Panel icon={<UsersIcon />} title={t('analytics.panel.productivityByGroup')} testId="analytics-panel-groups">
              {figures.productivityByGroup.length === 0 ? (
                noData
              ) : (
                <Chart kind="bar" {...charts.groups} height={200} testId="analytics-chart-groups" />
              )}
            </Panel>

            <Panel icon={<ActivityIcon size={20} />} title={t('analytics.panel.activeUsersByHour')} testId="analytics-panel-hourly">
              <Chart kind="line" {...charts.hourly} height={200} testId="analytics-chart-hourly" />
            </Panel>

            <Panel icon={<MonitoringIcon />} title={t('analytics.panel.topApps')} testId="analytics-panel-apps">
              <RankedBars
                items={figures.topApps.map((app, index) => ({
                  key: `${index}`,
                  label: app.name,
                  value: app.pct,
                  valueText: appTimeText(t, app.time),
                }))}
                full={100}
                limit={figures.topApps.length}
                color="rgba(123,104,238,0.4)"
                empty={noData}
              />
            </Panel>

            <Panel icon={<AnalyticsIcon />} title={t('analytics.panel.topSites')} testId="analytics-panel-sites">
              <RankedBars
                items={figures.topSites.map((site, index) => ({
                  key: `${index}`,
                  label: site.name,
                  detail: site.url,
                  value: site.pct,
                  valueText: t('analytics.topSitesVisits', { count: site.visits }),
                }))}
                full={100}
                limit={figures.topSites.length}
                color="rgba(78,167,242,0.4)"
                empty={noData}
              />
            </Panel>

            <Panel icon={<ClockIcon />} title={t('analytics.panel.attendance')} testId="analytics-panel-attendance">
              <DataTable
                columns={attendanceColumns}
                rows={attendance.rows}
                rowKey={(_, index) => attendance.offset + index}
                empty={noData}
              />
              <Pager {...attendance.pager} testId="analytics-attendance-pager" />
            </Panel>

            <Panel icon={<ClockIcon />} title={t('analytics.panel.breaks')} testId="analytics-panel-breaks">
              <DataTable columns={breakColumns} rows={breaks.rows} rowKey={(_, index) => breaks.offset + index} empty={noData} />
              <Pager {...breaks.pager} testId="analytics-breaks-pager" />
            </Panel>

            {shownTrend(period, figures.trend).length > 0 && (
              <Panel icon={<AnalyticsIcon />} title={t(trendTitleKey(period))} wide testId="analytics-panel-trend">
                <Chart kind="line" {...charts.trend} height={220} testId="analytics-chart-trend" />
              </Panel>
            )}

            <Panel
              icon={<ScreenshotsIcon />}
              title={t('analytics.panel.screenshots')}
              badge={
                <PanelBadge testId="analytics-screenshots-total">
                  {t('analytics.screenshotsTotal', { count: figures.screenshotsTotal })}
                </PanelBadge>
              }
              testId="analytics-panel-screenshots"
            >
              <RankedBars
                items={screenshots.rows.map((entry, index) => ({
                  key: `${screenshots.offset + index}`,
                  label: entry.name,
                  value: entry.count,
                  valueText: String(entry.count),
                }))}
                full={mostScreenshots}
                firstRank={screenshots.offset + 1}
                limit={screenshots.rows.length}
                empty={<EmptyState text={t('analytics.noScreenshots')} />}
              />
              <Pager {...screenshots.pager} testId="analytics-screenshots-pager" />
            </Panel>

            <Panel icon={<ServerIcon />} title={t('analytics.panel.systemInfo')} testId="analytics-panel-system">
              {health ? (
                <div className="analytics-system" data-testid="analytics-system">
                  <Dot tone={health.dbConnected ? 'online' : 'critical'} />
                  <div className="analytics-system__lines">
                    <span className="analytics-system__name">
                      {t('analytics.system.serverName')} <span className="analytics-mono">v{health.version}</span>
                    </span>
                    <span>{t('analytics.system.status', { status: health.status })}</span>
                    <span>{t('analytics.system.uptime', { hours: uptimeHours(health) })}</span>
                    <span>{t(health.dbConnected ? 'analytics.system.dbOk' : 'analytics.system.dbError')}</span>
                  </div>
                </div>
              ) : (
                <EmptyState text={t('analytics.serverNotConnected')} testId="analytics-system-none" />
              )}
            </Panel>
          </div>
        </>
      )}
    </ViewPage>
  );
}

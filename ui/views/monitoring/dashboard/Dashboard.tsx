// The dashboard: the deployment at a glance, reloaded shortly after live changes.
import { memo } from 'react';
import { useI18n, type Translate } from '../../../i18n';
import { Dot } from '../../../runtime/controls/Dot';
import { EmptyState } from '../../../runtime/controls/EmptyState';
import { Panel, PanelBadge } from '../../../runtime/controls/Panel';
import { StatTile } from '../../../runtime/controls/StatTile';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { formatLocalTime, localeForLang } from '../../../runtime/dates';
import { durationText } from '../../../runtime/duration';
import { ActivityIcon, BellIcon, ClockIcon, PersonIcon, ServerIcon, UsersIcon } from '../../../runtime/icons';
import { translateLogMessage, translateLogType } from '../../../runtime/logText';
import { useServerData } from '../../../runtime/server/useServerData';
import type { AlertRecord } from '../../../runtime/server/alerts';
import type { LogRecord } from '../../../runtime/server/logs';
import { userName, type UserRecord } from '../../../runtime/server/users';
import { longDate } from './clock';
import { dashboardFigures, emptyDashboard, loadDashboard, reloadMessageTypes } from './dashboardModel';
import { LiveClock } from './LiveClock';
import './Dashboard.css';

export const reloadDelayMs = 1000;

export function Dashboard() {
  const { t, lang } = useI18n();
  const locale = localeForLang(lang);
  // All four answers or nothing: a failed load keeps the data on show.
  const { data, error, state, loads, pending, scheduled } = useServerData(loadDashboard, [], {
    initial: emptyDashboard,
    reloadOn: reloadMessageTypes,
    debounceMs: reloadDelayMs,
    errorPrefix: 'Dashboard load error:',
  });
  const loading = state === 'loading';
  const figures = dashboardFigures(data);
  const empty = (text: string) => !loading && <EmptyState text={text} />;

  return (
    <ViewPage
      title={t('dashboard.title')}
      subtitle={<span data-testid="dashboard-date">{longDate(new Date(), locale)}</span>}
      actions={<LiveClock locale={locale} />}
      testId="view-dashboard"
      problem={error}
      data={{
        'data-state': loading ? 'loading' : data.health ? 'loaded' : 'failed',
        'data-loads': loads,
        'data-busy': pending || scheduled,
      }}
    >
      <div className="dashboard-tiles">
        <StatTile tone="safe" icon={<PersonIcon />} label={t('dashboard.statOnline')} testId="tile-online">
          {figures.onlineCount}
          <small> / {figures.onlineOf}</small>
        </StatTile>
        <StatTile tone="accent" icon={<UsersIcon size={20} />} label={t('dashboard.statTotal')} testId="tile-total">
          {figures.total}
        </StatTile>
        <StatTile tone="warning" icon={<BellIcon />} label={t('dashboard.statUnread')} testId="tile-unread">
          {figures.unread}
        </StatTile>
        <StatTile tone="info" icon={<ClockIcon />} label={t('dashboard.statUptime')} testId="tile-uptime">
          {figures.uptimeSeconds === null ? '—' : durationText(t, figures.uptimeSeconds, 'hours')}
        </StatTile>
      </div>

      <div className="dashboard-grid">
        <Panel
          icon={<PersonIcon />}
          title={t('dashboard.liveUsers')}
          badge={<PanelBadge testId="live-users-badge">{t('dashboard.liveUsersBadge', { count: figures.onlineCount })}</PanelBadge>}
          testId="panel-live-users"
        >
          {figures.online.length === 0
            ? empty(t('dashboard.noUsersOnline'))
            : figures.online.map((user, index) => <UserRow user={user} key={`${user.id}-${index}`} />)}
        </Panel>

        <Panel icon={<BellIcon />} title={t('dashboard.recentAlerts')} testId="panel-alerts">
          {data.alerts.length === 0
            ? empty(t('dashboard.noAlerts'))
            : data.alerts.slice(0, 5).map((alert, index) => <AlertRow alert={alert} t={t} key={`${alert.id}-${index}`} />)}
        </Panel>

        <Panel icon={<ActivityIcon size={20} />} title={t('dashboard.recentActivity')} wide testId="panel-activity">
          {data.events.length === 0
            ? empty(t('dashboard.noEvents'))
            : data.events.slice(0, 8).map((event, index) => <EventRow event={event} t={t} key={index} />)}
        </Panel>

        {/* Alone on its row after the wide activity panel, so as wide as the row. */}
        <Panel icon={<ServerIcon />} title={t('dashboard.serverStatus')} wide testId="panel-server">
          <div className="dashboard-row dashboard-server">
            <Dot tone={data.health?.dbConnected ? 'online' : 'idle'} />
            <span className="dashboard-server__text">
              <span className="dashboard-row__main">{t(data.health ? 'dashboard.serverName' : 'dashboard.serverLabel')}</span>
              <span className="dashboard-row__meta" data-testid="server-line">
                {data.health
                  ? `v${data.health.version} · ${data.health.status} · DB: ${t(data.health.dbConnected ? 'dashboard.dbOk' : 'dashboard.dbError')}`
                  : t(loading ? 'dashboard.connecting' : 'dashboard.notConnected')}
              </span>
            </span>
          </div>
        </Panel>
      </div>
    </ViewPage>
  );
}

// Rows redraw only when their own record changes: a reload keeps the objects of
// unchanged records.
const UserRow = memo(function UserRow({ user }: { user: UserRecord }) {
  return (
    <div className="dashboard-row">
      <Dot tone="online" />
      <span className="dashboard-row__main">{userName(user)}</span>
      <span className="dashboard-row__meta">{user.hostname}</span>
      <span className="dashboard-row__time">{formatLocalTime(user.lastActive)}</span>
    </div>
  );
});

const AlertRow = memo(function AlertRow({ alert, t }: { alert: AlertRecord; t: Translate }) {
  return (
    <div className="dashboard-row">
      <Dot tone={alert.severity} />
      <span className="dashboard-row__main">{translateLogMessage(alert.message, t)}</span>
      <span className="dashboard-row__time">{formatLocalTime(alert.timestamp)}</span>
    </div>
  );
});

const EventRow = memo(function EventRow({ event, t }: { event: LogRecord; t: Translate }) {
  return (
    <div className="dashboard-row dashboard-row--event">
      <span className="dashboard-row__time">{formatLocalTime(event.timestamp)}</span>
      <span className="dashboard-row__user">{event.userName}</span>
      <span className="dashboard-log-type">{translateLogType(event.logType, t)}</span>
      <span className="dashboard-row__main">{translateLogMessage(event.message, t)}</span>
    </div>
  );
});

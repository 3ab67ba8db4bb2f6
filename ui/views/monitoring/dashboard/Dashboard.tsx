// The dashboard: the deployment at a glance, reloaded shortly after live changes.
import '../../../styles/views.css';
import '../../../styles/dashboard.css';
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { PageIcon, BellIcon } from '../../../frame/main/icons';
import { useI18n } from '../../../i18n';
import { apiGet } from '../../../runtime/api';
import { formatLocalTime, localeForLang } from '../../../runtime/dates';
import { useLiveMessages } from '../../../runtime/live';
import { translateLogMessage, translateLogType } from '../../../runtime/logText';
import { ClockIcon, PulseIcon, ServerIcon, UsersIcon } from './dashboardIcons';
import { createDebouncer } from './debounce';
import { dashboardFigures, emptyDashboard, loadDashboard, reloadMessageTypes, type DashboardData } from './dashboardModel';
import { LiveClock } from './LiveClock';
import { longDate } from './clock';

export const reloadDelayMs = 1000;

export function Dashboard() {
  const { t, lang } = useI18n();
  const locale = localeForLang(lang);
  const [data, setData] = useState<DashboardData>(emptyDashboard);
  const [loading, setLoading] = useState(true);
  const [loadsStarted, setLoadsStarted] = useState(0);

  // All four answers or nothing: a failed load keeps the data on show.
  const load = useCallback(() => {
    setLoadsStarted((count) => count + 1);
    loadDashboard(apiGet)
      .then(setData, (error) => console.error('Dashboard load error:', error))
      .finally(() => setLoading(false));
  }, []);

  const reload = useMemo(() => createDebouncer(reloadDelayMs, load), [load]);

  useEffect(() => {
    load();
    return reload.cancel;
  }, [load, reload]);

  useLiveMessages((message) => {
    if (typeof message.type === 'string' && reloadMessageTypes.has(message.type)) reload.trigger();
  });

  const figures = dashboardFigures(data);
  const loaded = !loading;

  return (
    <div
      className="view-page dashboard"
      data-testid="view-dashboard"
      data-state={loading ? 'loading' : data.health ? 'loaded' : 'failed'}
      data-loads={loadsStarted}
    >
      <div className="view-head">
        <div>
          <h1 className="view-title">{t('dashboard.title')}</h1>
          <div className="view-subtitle" data-testid="dashboard-date">
            {longDate(new Date(), locale)}
          </div>
        </div>
        <LiveClock locale={locale} />
      </div>

      <div className="dashboard-tiles">
        <Tile tone="safe" icon={<UsersIcon />} label={t('dashboard.statOnline')} testId="tile-online">
          {figures.online.length}
          <small> / {figures.onlineOf}</small>
        </Tile>
        <Tile tone="accent" icon={<PageIcon page="users" size={20} />} label={t('dashboard.statTotal')} testId="tile-total">
          {figures.total}
        </Tile>
        <Tile tone="warning" icon={<BellIcon />} label={t('dashboard.statUnread')} testId="tile-unread">
          {figures.unread}
        </Tile>
        <Tile tone="info" icon={<ClockIcon />} label={t('dashboard.statUptime')} testId="tile-uptime">
          {figures.uptime}
        </Tile>
      </div>

      <div className="dashboard-grid">
        <Panel
          icon={<UsersIcon />}
          title={t('dashboard.liveUsers')}
          badge={<span className="panel-badge" data-testid="live-users-badge">{t('dashboard.liveUsersBadge', { count: figures.online.length })}</span>}
          testId="panel-live-users"
        >
          {figures.online.length === 0
            ? loaded && <Empty text={t('dashboard.noUsersOnline')} />
            : figures.online.map((user, index) => (
                <div className="panel-row" key={`${user.id}-${index}`}>
                  <span className="severity-dot severity-dot--online" />
                  <span className="panel-row__main">{user.name}</span>
                  <span className="panel-row__meta">{user.hostname}</span>
                  <span className="panel-row__time">{formatLocalTime(user.lastActive)}</span>
                </div>
              ))}
        </Panel>

        <Panel icon={<BellIcon />} title={t('dashboard.recentAlerts')} testId="panel-alerts">
          {data.alerts.length === 0
            ? loaded && <Empty text={t('dashboard.noAlerts')} />
            : data.alerts.slice(0, 5).map((alert, index) => (
                <div className="panel-row" key={`${alert.id}-${index}`}>
                  <span className={`severity-dot severity-dot--${alert.severity}`} />
                  <span className="panel-row__main">{translateLogMessage(alert.message, t)}</span>
                  <span className="panel-row__time">{formatLocalTime(alert.timestamp)}</span>
                </div>
              ))}
        </Panel>

        <Panel icon={<PulseIcon />} title={t('dashboard.recentActivity')} wide testId="panel-activity">
          {data.events.length === 0
            ? loaded && <Empty text={t('dashboard.noEvents')} />
            : data.events.slice(0, 8).map((event, index) => (
                <div className="panel-row panel-row--event" key={index}>
                  <span className="panel-row__time">{formatLocalTime(event.timestamp)}</span>
                  <span className="panel-row__user">{event.userName}</span>
                  <span className="log-type">{translateLogType(event.logType, t)}</span>
                  <span className="panel-row__main">{translateLogMessage(event.message, t)}</span>
                </div>
              ))}
        </Panel>

        <Panel icon={<ServerIcon />} title={t('dashboard.serverStatus')} testId="panel-server">
          {data.health ? (
            <div className="panel-row server-row">
              <span className={`severity-dot ${data.health.dbConnected ? 'severity-dot--online' : 'severity-dot--idle'}`} />
              <span className="server-row__text">
                <span className="panel-row__main">{t('dashboard.serverName')}</span>
                <span className="panel-row__meta" data-testid="server-line">
                  v{data.health.version} · {data.health.status} · DB: {t(data.health.dbConnected ? 'dashboard.dbOk' : 'dashboard.dbError')}
                </span>
              </span>
            </div>
          ) : (
            <div className="panel-row server-row">
              <span className="severity-dot severity-dot--idle" />
              <span className="server-row__text">
                <span className="panel-row__main">{t('dashboard.serverLabel')}</span>
                <span className="panel-row__meta" data-testid="server-line">
                  {t(loading ? 'dashboard.connecting' : 'dashboard.notConnected')}
                </span>
              </span>
            </div>
          )}
        </Panel>
      </div>
    </div>
  );
}

type Tone = 'safe' | 'accent' | 'warning' | 'info';

function Tile({ tone, icon, label, testId, children }: { tone: Tone; icon: ReactNode; label: string; testId: string; children: ReactNode }) {
  return (
    <div className={`stat-tile stat-tile--${tone}`} data-testid={testId}>
      <span className="stat-tile__icon">{icon}</span>
      <div className="stat-tile__value">{children}</div>
      <div className="stat-tile__label">{label}</div>
    </div>
  );
}

interface PanelProps {
  icon: ReactNode;
  title: string;
  badge?: ReactNode;
  wide?: boolean;
  testId: string;
  children: ReactNode;
}

function Panel({ icon, title, badge, wide, testId, children }: PanelProps) {
  return (
    <section className={`panel${wide ? ' panel--wide' : ''}`} data-testid={testId}>
      <header className="panel__head">
        <span className="panel__icon">{icon}</span>
        <h2 className="panel__title">{title}</h2>
        {badge}
      </header>
      <div className="panel__body">{children}</div>
    </section>
  );
}

const Empty = ({ text }: { text: string }) => <div className="panel-empty">{text}</div>;

import { useI18n } from '../../i18n';
import { canDo } from '../../runtime/permissions';
import { usePermissions } from '../../runtime/session';
import { formatLocalTime } from '../../runtime/dates';
import { hasUnread } from '../../runtime/server/alerts';
import { BellIcon } from '../../runtime/icons';
import { Dot } from '../../runtime/controls/Dot';
import { Popover } from '../../runtime/controls/Popover';
import type { HeaderStatus } from './useHeaderStatus';
import './AlertsBell.css';

interface AlertsBellProps {
  header: HeaderStatus;
  open: boolean;
  onToggle: () => void;
  onClose: () => void;
}

/** The notification bell with its unread dot and the alert list popup. */
export function AlertsBell({ header, open, onToggle, onClose }: AlertsBellProps) {
  const { t } = useI18n();
  const permissions = usePermissions();
  const unread = hasUnread(header.alerts);

  const toggle = () => {
    if (!open && unread) header.markRead();
    onToggle();
  };

  return (
    <Popover
      open={open}
      onClose={onClose}
      className="alerts-popup"
      testId="alerts-popup"
      trigger={
        <button
          type="button"
          className={`header-icon-button${open ? ' is-active' : ''}`}
          title={t('header.notifications')}
          aria-label={t('header.notifications')}
          aria-expanded={open}
          onClick={toggle}
          data-testid="header-bell"
        >
          <BellIcon />
          {unread && <span className="header-bell__dot" data-testid="header-bell-dot" />}
        </button>
      }
    >
      <AlertsList header={header} canClear={canDo(permissions, 'alerts.clear')} />
    </Popover>
  );
}

function AlertsList({ header, canClear }: { header: HeaderStatus; canClear: boolean }) {
  const { t } = useI18n();
  const { alerts } = header;
  return (
    <>
      <div className="alerts-popup__head">
        <span className="alerts-popup__title">{t('header.notifications')}</span>
        <div className="alerts-popup__actions">
          {hasUnread(alerts) && (
            <button type="button" className="alerts-popup__action" onClick={header.markRead} data-testid="alerts-mark-read">
              {t('header.markAllRead')}
            </button>
          )}
          {alerts.length > 0 && canClear && (
            <button
              type="button"
              className="alerts-popup__action alerts-popup__action--danger"
              onClick={header.clearAll}
              data-testid="alerts-clear"
            >
              {t('header.clearAll')}
            </button>
          )}
        </div>
      </div>
      {alerts.length === 0 ? (
        <div className="alerts-popup__empty" data-testid="alerts-empty">
          <BellIcon />
          <span>{t('header.noNotifications')}</span>
        </div>
      ) : (
        <ul className="alerts-popup__list" data-testid="alerts-list">
          {alerts.map((alert, index) => (
            <li key={`${alert.id}-${index}`} className={`alert-row${alert.read ? '' : ' is-unread'}`} data-alert-id={alert.id}>
              <Dot tone={alert.severity} />
              <span className="alert-row__message">{alert.message}</span>
              <span className="alert-row__time">{formatLocalTime(alert.timestamp)}</span>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}

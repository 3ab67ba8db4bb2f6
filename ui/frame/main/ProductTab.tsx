import { AppLogo } from '../../runtime/AppLogo';
import { Popover } from '../../runtime/controls/Popover';
import { MonitorIcon } from '../../runtime/icons';
import type { ServerStatus } from './useHeaderStatus';
import './ProductTab.css';

export const consoleVersion = __KORVANE_VERSION__;
export const consoleBuild = __KORVANE_BUILD_ID__;

interface ProductTabProps {
  status: ServerStatus;
  onlineAgents: number;
  open: boolean;
  onToggle: () => void;
  onClose: () => void;
}

/** The product name at the left of the header; it opens the system-info popup. */
export function ProductTab({ status, onlineAgents, open, onToggle, onClose }: ProductTabProps) {
  return (
    <Popover
      open={open}
      onClose={onClose}
      align="start"
      className="system-popup"
      testId="system-popup"
      trigger={
        <button
          type="button"
          className={`product-tab${open ? ' is-active' : ''}`}
          onClick={onToggle}
          aria-expanded={open}
          data-testid="header-product"
        >
          <AppLogo size={22} />
          <span className="product-tab__name">Korvane X</span>
          <span className="product-tab__badge">ADMIN</span>
        </button>
      }
    >
      <div className="system-popup__head">
        <span className="system-popup__icon">
          <MonitorIcon />
        </span>
        System Info
      </div>
      <div className="system-popup__section">Details</div>
      <dl className="system-popup__rows">
        <div>
          <dt>Status</dt>
          <dd className={status === 'connected' ? 'is-connected' : 'is-disconnected'} data-testid="system-status">
            <span className="status-dot" />
            {status === 'connected' ? 'Connected' : 'Disconnected'}
          </dd>
        </div>
        <div>
          <dt>Node Role</dt>
          <dd>Admin</dd>
        </div>
        <div>
          <dt>Online Agents</dt>
          <dd data-testid="system-online">{onlineAgents}</dd>
        </div>
      </dl>
      <div className="system-popup__footer">
        v{consoleVersion} • build-{consoleBuild}
      </div>
    </Popover>
  );
}

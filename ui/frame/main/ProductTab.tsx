import { useRef } from 'react';
import { AppLogo } from '../../runtime/AppLogo';
import { MonitorIcon } from './icons';
import { useDismiss } from '../../runtime/controls/floating';
import type { ServerStatus } from './useHeaderStatus';

export const consoleVersion = '0.2.0';
export const consoleBuild = '131028042026';

interface ProductTabProps {
  status: ServerStatus;
  onlineAgents: number;
  open: boolean;
  onToggle: () => void;
  onClose: () => void;
}

/** The product name at the left of the header; it opens the system-info popup. */
export function ProductTab({ status, onlineAgents, open, onToggle, onClose }: ProductTabProps) {
  const root = useRef<HTMLDivElement>(null);
  useDismiss(open, [root], onClose);
  return (
    <div className="header-popover-anchor" ref={root}>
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
      {open && (
        <div className="header-popup system-popup" data-no-drag data-testid="system-popup">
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
        </div>
      )}
    </div>
  );
}

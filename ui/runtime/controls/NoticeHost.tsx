import { useSyncExternalStore } from 'react';
import { CheckCircleIcon, CrossCircleIcon, InfoIcon } from '../icons';
import { notices, type NoticeKind, type NoticeStore } from './notices';
import './NoticeHost.css';

const icons: Record<NoticeKind, typeof InfoIcon> = {
  success: CheckCircleIcon,
  error: CrossCircleIcon,
  info: InfoIcon,
};

/** Draws the notice stack; rendered once, near the root. A click on a notice closes it. */
export function NoticeHost({ store = notices }: { store?: NoticeStore }) {
  const shown = useSyncExternalStore(store.subscribe, store.snapshot, store.snapshot);
  if (shown.length === 0) return null;
  return (
    <div className="kx-notices" data-no-drag data-testid="notices">
      {shown.map(({ id, kind, text }) => {
        const Icon = icons[kind];
        return (
          <div
            key={id}
            role={kind === 'error' ? 'alert' : 'status'}
            className={`kx-notice kx-notice--${kind}`}
            onClick={() => store.dismiss(id)}
            data-testid={`notice-${kind}`}
          >
            <Icon size={18} className="kx-icon kx-notice__icon" />
            <span className="kx-notice__text">{text}</span>
          </div>
        );
      })}
    </div>
  );
}

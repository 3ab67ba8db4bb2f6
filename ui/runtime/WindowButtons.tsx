import { windowAction } from './windowControls';
import './WindowButtons.css';

const line = { fill: 'none', stroke: 'currentColor', strokeWidth: 1.6, strokeLinecap: 'round' } as const;

/** Minimise, (optionally) maximise and close buttons of the frameless window. */
export function WindowButtons({ withMaximize = false }: { withMaximize?: boolean }) {
  return (
    <div className="kx-window-buttons">
      <button
        type="button"
        className="kx-window-button"
        title="Minimize"
        aria-label="Minimize"
        onClick={() => windowAction('window.minimize')}
        data-testid="window-minimize"
      >
        <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden {...line}>
          <path d="M2 6h8" />
        </svg>
      </button>
      {withMaximize && (
        <button
          type="button"
          className="kx-window-button"
          title="Maximize"
          aria-label="Maximize"
          onClick={() => windowAction('window.toggleMaximize')}
          data-testid="window-maximize"
        >
          <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden {...line}>
            <rect x="2.2" y="2.2" width="7.6" height="7.6" rx="1.2" />
          </svg>
        </button>
      )}
      <button
        type="button"
        className="kx-window-button kx-window-button--close"
        title="Close"
        aria-label="Close"
        onClick={() => windowAction('window.close')}
        data-testid="window-close"
      >
        <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden {...line}>
          <path d="M2.5 2.5l7 7M9.5 2.5l-7 7" />
        </svg>
      </button>
    </div>
  );
}

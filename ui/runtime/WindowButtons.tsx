import { windowAction } from './windowControls';

const line = { fill: 'none', stroke: 'currentColor', strokeWidth: 1.6, strokeLinecap: 'round' } as const;

/** Minimise and close buttons of the start screens' thin title bar. */
export function WindowButtons() {
  return (
    <div className="kx-window-buttons">
      <button type="button" className="kx-window-button" title="Minimize" aria-label="Minimize" onClick={() => windowAction('window.minimize')} data-testid="window-minimize">
        <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden {...line}>
          <path d="M2 6h8" />
        </svg>
      </button>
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

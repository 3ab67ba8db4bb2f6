// A titled card that holds one part of a page (a list, a chart, a form section).
import type { ReactNode } from 'react';
import './Panel.css';

export interface PanelProps {
  icon?: ReactNode;
  title: string;
  /** Shown at the right of the title, for a count or a state. */
  badge?: ReactNode;
  /** Spans every column of a panel grid. */
  wide?: boolean;
  testId?: string;
  children: ReactNode;
}

export function Panel({ icon, title, badge, wide, testId, children }: PanelProps) {
  return (
    <section className={`kx-panel${wide ? ' kx-panel--wide' : ''}`} data-testid={testId}>
      <header className="kx-panel__head">
        {icon && <span className="kx-panel__icon">{icon}</span>}
        <h2 className="kx-panel__title">{title}</h2>
        {badge}
      </header>
      <div className="kx-panel__body">{children}</div>
    </section>
  );
}

/** A small pill beside a panel's title. */
export const PanelBadge = ({ testId, children }: { testId?: string; children: ReactNode }) => (
  <span className="kx-panel__badge" data-testid={testId}>
    {children}
  </span>
);

// The frame of every page beside the sidebar: title, subtitle, actions, content.
import type { ReactNode } from 'react';
import './ViewPage.css';

export interface ViewPageProps {
  title: string;
  subtitle?: ReactNode;
  /** Controls at the right of the title. */
  actions?: ReactNode;
  className?: string;
  /** Extra attributes that tests read (data-state, data-loads, ...). */
  data?: Record<`data-${string}`, string | number | boolean | undefined>;
  testId: string;
  children: ReactNode;
}

export function ViewPage({ title, subtitle, actions, className, data, testId, children }: ViewPageProps) {
  return (
    <div className={`kx-view${className ? ` ${className}` : ''}`} data-testid={testId} {...data}>
      <div className="kx-view__head">
        <div>
          <h1 className="kx-view__title">{title}</h1>
          {subtitle !== undefined && <div className="kx-view__subtitle">{subtitle}</div>}
        </div>
        {actions}
      </div>
      {children}
    </div>
  );
}

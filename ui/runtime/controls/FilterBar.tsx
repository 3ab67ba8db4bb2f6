import type { ReactNode } from 'react';
import './FilterBar.css';

export interface FilterBarProps {
  /** The filter controls, left to right. */
  children: ReactNode;
  /** Controls kept at the right end (for example the page's main action). */
  end?: ReactNode;
  testId?: string;
}

/** One row of filter controls with even spacing; it wraps on narrow windows. */
export function FilterBar({ children, end, testId }: FilterBarProps) {
  return (
    <div className="kx-filter-bar" data-testid={testId}>
      {children}
      {end && <div className="kx-filter-bar__end">{end}</div>}
    </div>
  );
}

// One headline figure with its label and icon, tinted by a tone.
import type { ReactNode } from 'react';
import './StatTile.css';

export type StatTone = 'safe' | 'accent' | 'warning' | 'info';

export interface StatTileProps {
  tone: StatTone;
  icon: ReactNode;
  label: string;
  testId?: string;
  /** The figure; a <small> inside is drawn as its secondary part. */
  children: ReactNode;
}

export function StatTile({ tone, icon, label, testId, children }: StatTileProps) {
  return (
    <div className={`kx-stat-tile kx-stat-tile--${tone}`} data-testid={testId}>
      <span className="kx-stat-tile__icon">{icon}</span>
      <div className="kx-stat-tile__value">{children}</div>
      <div className="kx-stat-tile__label">{label}</div>
    </div>
  );
}

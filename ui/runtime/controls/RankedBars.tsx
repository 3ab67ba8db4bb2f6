import type { CSSProperties, ReactNode } from 'react';
import { barShares } from './barShares';
import './RankedBars.css';

export interface RankedBar {
  key: string;
  label: string;
  /** A second line under the label (a site's address, say). */
  detail?: string;
  /** The bar's length is this value's share of the full bar. */
  value: number;
  /** The figure shown at the right, as the view words it. */
  valueText: string;
}

export interface RankedBarsProps {
  items: readonly RankedBar[];
  /** The value of a full bar (100 for percentages); by default the largest value. */
  full?: number;
  /** Rows beyond this many are left out. */
  limit?: number;
  /** The rank of the first row: a page further down a long ranking goes on counting. */
  firstRank?: number;
  /** The bar colour, as a CSS colour or variable. */
  color?: string;
  empty: ReactNode;
  testId?: string;
}

/** A ranked list of labelled horizontal bars (top applications, top sites). */
export function RankedBars({ items, full, limit = 10, firstRank = 1, color, empty, testId }: RankedBarsProps) {
  const shown = items.slice(0, Math.max(0, limit));
  if (shown.length === 0) return <div className="kx-ranked__empty">{empty}</div>;
  const shares = barShares(
    shown.map((item) => item.value),
    full,
  );
  const style = color ? ({ '--kx-bar-color': color } as CSSProperties) : undefined;
  return (
    <ol className="kx-ranked" style={style} data-testid={testId}>
      {shown.map((item, index) => (
        <li key={item.key} className="kx-ranked__row">
          <span className="kx-ranked__rank">{firstRank + index}</span>
          <div className="kx-ranked__main">
            <div className="kx-ranked__line">
              <span className="kx-ranked__label" title={item.label}>
                {item.label}
              </span>
              <span className="kx-ranked__value">{item.valueText}</span>
            </div>
            {item.detail && <span className="kx-ranked__detail">{item.detail}</span>}
            <div className="kx-ranked__track">
              <div className="kx-ranked__bar" style={{ width: `${shares[index]}%` }} />
            </div>
          </div>
        </li>
      ))}
    </ol>
  );
}

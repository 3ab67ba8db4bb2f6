// Small line icons of the shared controls, drawn in the current text colour.
const line = { fill: 'none', stroke: 'currentColor', strokeWidth: 2, strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

export const CaretIcon = () => (
  <svg className="kx-icon kx-caret" width="14" height="14" viewBox="0 0 24 24" aria-hidden {...line}>
    <path d="M6 9l6 6 6-6" />
  </svg>
);

export const TickIcon = () => (
  <svg className="kx-icon" width="14" height="14" viewBox="0 0 24 24" aria-hidden {...line}>
    <path d="M5 12.5l4.5 4.5L19 7.5" />
  </svg>
);

export const ChevronIcon = ({ direction }: { direction: 'left' | 'right' | 'up' | 'down' }) => {
  const paths = { left: 'M15 6l-6 6 6 6', right: 'M9 6l6 6-6 6', up: 'M6 15l6-6 6 6', down: 'M6 9l6 6 6-6' };
  return (
    <svg className="kx-icon" width="14" height="14" viewBox="0 0 24 24" aria-hidden {...line}>
      <path d={paths[direction]} />
    </svg>
  );
};

export const CalendarIcon = () => (
  <svg className="kx-icon" width="16" height="16" viewBox="0 0 24 24" aria-hidden {...line}>
    <rect x="3.5" y="5" width="17" height="15.5" rx="2.5" />
    <path d="M3.5 10h17M8 3v4M16 3v4" />
  </svg>
);

// Icons of the dashboard's tiles and panels, in the frame's line style.
import type { ReactNode } from 'react';

const Line = ({ children }: { children: ReactNode }) => (
  <svg width="20" height="20" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden>
    {children}
  </svg>
);

export const UsersIcon = () => (
  <Line>
    <circle cx="12" cy="8" r="4" />
    <path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7" />
    <path d="M18.5 3.5l1.2 1.2M20.5 8h1.5" />
  </Line>
);

export const ClockIcon = () => (
  <Line>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7v5l3.5 2" />
  </Line>
);

export const PulseIcon = () => (
  <Line>
    <path d="M2.5 12h4l2.5-6.5 4.5 13 2.5-6.5h5.5" />
  </Line>
);

export const ServerIcon = () => (
  <Line>
    <rect x="3" y="3.5" width="18" height="7" rx="2" />
    <rect x="3" y="13.5" width="18" height="7" rx="2" />
    <path d="M7 7h.01M7 17h.01M11 7h6M11 17h6" />
  </Line>
);

// Line icons of the frame, drawn on a 24-unit grid in the current text colour.
import type { ReactNode } from 'react';
import type { PageId } from '../../runtime/permissions';

function Icon({ size = 18, stroke = 1.8, children }: { size?: number; stroke?: number; children: ReactNode }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={stroke}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden
    >
      {children}
    </svg>
  );
}

const pagePaths: Record<PageId, ReactNode> = {
  dashboard: (
    <>
      <rect x="3" y="3" width="7.5" height="10" rx="1.6" />
      <rect x="13.5" y="3" width="7.5" height="6" rx="1.6" />
      <rect x="13.5" y="12" width="7.5" height="9" rx="1.6" />
      <rect x="3" y="16" width="7.5" height="5" rx="1.6" />
    </>
  ),
  analytics: (
    <>
      <path d="M3.5 3.5v17h17" />
      <path d="M7 15.5l3.5-4.5 3 3L19 7" />
    </>
  ),
  monitoring: (
    <>
      <rect x="2.5" y="3.5" width="19" height="13" rx="2" />
      <path d="M8.5 20.5h7M12 16.5v4" />
      <path d="M6.5 13l3-3.2 2.5 2 5-5" />
    </>
  ),
  screenshots: (
    <>
      <rect x="3" y="4" width="18" height="16" rx="2.2" />
      <circle cx="9" cy="9.5" r="1.8" />
      <path d="M3.5 17.5l5-4.5 3.5 3 3-2.5 5.5 4.5" />
    </>
  ),
  keylogger: (
    <>
      <rect x="2.5" y="6" width="19" height="12.5" rx="2" />
      <path d="M6.5 10h.01M10 10h.01M14 10h.01M17.5 10h.01M6.5 13.5h.01M17.5 13.5h.01M9.5 14.5h5" />
    </>
  ),
  files: (
    <>
      <path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z" />
      <path d="M14 3v5h5M12 17.5v-6M9.5 14l2.5-2.5 2.5 2.5" />
    </>
  ),
  users: (
    <>
      <circle cx="9" cy="8" r="3.5" />
      <path d="M2.5 20c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6" />
      <path d="M16 4.7a3.5 3.5 0 0 1 0 6.6M18.5 14.6c1.9.9 3 2.9 3 5.4" />
    </>
  ),
  groups: (
    <>
      <circle cx="7" cy="8.5" r="3" />
      <circle cx="17" cy="8.5" r="3" />
      <path d="M1.5 19.5c0-3 2.4-5 5.5-5s5.5 2 5.5 5M11.5 19.5c0-3 2.4-5 5.5-5s5.5 2 5.5 5" />
    </>
  ),
  policies: (
    <>
      <path d="M12 2.8l7.5 3v5.7c0 4.6-3.2 8.3-7.5 9.7-4.3-1.4-7.5-5.1-7.5-9.7V5.8z" />
      <path d="M8.8 12l2.3 2.3 4.3-4.5" />
    </>
  ),
  reports: (
    <>
      <path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z" />
      <path d="M14 3v5h5M8.5 12.5h7M8.5 16h7M8.5 9h2.5" />
    </>
  ),
  activitylog: <path d="M2.5 12h4l2.5-6.5 4.5 13 2.5-6.5h5.5" />,
  settings: (
    <>
      <circle cx="12" cy="12" r="3" />
      <path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z" />
    </>
  ),
  ai: (
    <>
      <rect x="4" y="7.5" width="16" height="12" rx="3" />
      <path d="M12 7.5V4M12 4h.01M9 13h.01M15 13h.01M9.5 16.5h5M2 12.5v3M22 12.5v3" />
    </>
  ),
};

export function PageIcon({ page, size }: { page: PageId; size?: number }) {
  return <Icon size={size}>{pagePaths[page]}</Icon>;
}

export const SunIcon = () => (
  <Icon>
    <circle cx="12" cy="12" r="4" />
    <path d="M12 2.5v2M12 19.5v2M4.6 4.6l1.4 1.4M18 18l1.4 1.4M2.5 12h2M19.5 12h2M4.6 19.4L6 18M18 6l1.4-1.4" />
  </Icon>
);

export const MoonIcon = () => (
  <Icon>
    <path d="M20.5 14.2A8.5 8.5 0 1 1 9.8 3.5a6.8 6.8 0 0 0 10.7 10.7z" />
  </Icon>
);

export const BellIcon = () => (
  <Icon>
    <path d="M6 9a6 6 0 1 1 12 0c0 5.5 2.5 7.5 2.5 7.5h-17S6 14.5 6 9z" />
    <path d="M10.2 20a2 2 0 0 0 3.6 0" />
  </Icon>
);

export const MonitorIcon = ({ size = 16 }: { size?: number }) => (
  <Icon size={size}>
    <rect x="2.5" y="3.5" width="19" height="13" rx="2" />
    <path d="M8.5 20.5h7M12 16.5v4" />
  </Icon>
);

export const UploadIcon = () => (
  <Icon size={15} stroke={2}>
    <path d="M12 16V4M7 9l5-5 5 5M4.5 15.5v3a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2v-3" />
  </Icon>
);

export const WarningIcon = () => (
  <Icon size={15} stroke={2}>
    <path d="M10.3 3.9L2.4 17.5A2 2 0 0 0 4.1 20.5h15.8a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0z" />
    <path d="M12 9.5v4M12 17h.01" />
  </Icon>
);

export const SignOutIcon = () => (
  <Icon size={17}>
    <path d="M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4M16 17l5-5-5-5M21 12H9" />
  </Icon>
);

export const CheckIcon = () => (
  <Icon size={15} stroke={2.2}>
    <path d="M5 12.5l4.5 4.5L19 7.5" />
  </Icon>
);

// Every line icon of the console: one SVG wrapper on a 24-unit grid, drawn in
// the current text colour. Call sites choose the size; the stroke follows it.
import type { ReactNode } from 'react';

export interface IconProps {
  size?: number;
  stroke?: number;
  className?: string;
}

function Icon({ size = 18, stroke = 1.8, className, children }: IconProps & { children: ReactNode }) {
  return (
    <svg
      className={className}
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

export type IconComponent = (props: IconProps) => ReactNode;

/** An icon component drawing `paths`, with defaults that each use may override. */
function icon(paths: ReactNode, defaults: IconProps = {}): IconComponent {
  return (props: IconProps) => (
    <Icon {...defaults} {...props}>
      {paths}
    </Icon>
  );
}

// Pages

export const DashboardIcon = icon(
  <>
    <rect x="3" y="3" width="7.5" height="10" rx="1.6" />
    <rect x="13.5" y="3" width="7.5" height="6" rx="1.6" />
    <rect x="13.5" y="12" width="7.5" height="9" rx="1.6" />
    <rect x="3" y="16" width="7.5" height="5" rx="1.6" />
  </>,
);

export const AnalyticsIcon = icon(
  <>
    <path d="M3.5 3.5v17h17" />
    <path d="M7 15.5l3.5-4.5 3 3L19 7" />
  </>,
);

export const MonitoringIcon = icon(
  <>
    <rect x="2.5" y="3.5" width="19" height="13" rx="2" />
    <path d="M8.5 20.5h7M12 16.5v4" />
    <path d="M6.5 13l3-3.2 2.5 2 5-5" />
  </>,
);

export const ScreenshotsIcon = icon(
  <>
    <rect x="3" y="4" width="18" height="16" rx="2.2" />
    <circle cx="9" cy="9.5" r="1.8" />
    <path d="M3.5 17.5l5-4.5 3.5 3 3-2.5 5.5 4.5" />
  </>,
);

export const KeyboardIcon = icon(
  <>
    <rect x="2.5" y="6" width="19" height="12.5" rx="2" />
    <path d="M6.5 10h.01M10 10h.01M14 10h.01M17.5 10h.01M6.5 13.5h.01M17.5 13.5h.01M9.5 14.5h5" />
  </>,
);

export const FileTransferIcon = icon(
  <>
    <path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z" />
    <path d="M14 3v5h5M12 17.5v-6M9.5 14l2.5-2.5 2.5 2.5" />
  </>,
);

export const UsersIcon = icon(
  <>
    <circle cx="9" cy="8" r="3.5" />
    <path d="M2.5 20c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6" />
    <path d="M16 4.7a3.5 3.5 0 0 1 0 6.6M18.5 14.6c1.9.9 3 2.9 3 5.4" />
  </>,
);

export const GroupsIcon = icon(
  <>
    <circle cx="7" cy="8.5" r="3" />
    <circle cx="17" cy="8.5" r="3" />
    <path d="M1.5 19.5c0-3 2.4-5 5.5-5s5.5 2 5.5 5M11.5 19.5c0-3 2.4-5 5.5-5s5.5 2 5.5 5" />
  </>,
);

export const ShieldIcon = icon(
  <>
    <path d="M12 2.8l7.5 3v5.7c0 4.6-3.2 8.3-7.5 9.7-4.3-1.4-7.5-5.1-7.5-9.7V5.8z" />
    <path d="M8.8 12l2.3 2.3 4.3-4.5" />
  </>,
);

export const ReportIcon = icon(
  <>
    <path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z" />
    <path d="M14 3v5h5M8.5 12.5h7M8.5 16h7M8.5 9h2.5" />
  </>,
);

export const ActivityIcon = icon(<path d="M2.5 12h4l2.5-6.5 4.5 13 2.5-6.5h5.5" />);

export const GearIcon = icon(
  <>
    <circle cx="12" cy="12" r="3" />
    <path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z" />
  </>,
);

export const RobotIcon = icon(
  <>
    <rect x="4" y="7.5" width="16" height="12" rx="3" />
    <path d="M12 7.5V4M12 4h.01M9 13h.01M15 13h.01M9.5 16.5h5M2 12.5v3M22 12.5v3" />
  </>,
);

// Frame and views

export const SunIcon = icon(
  <>
    <circle cx="12" cy="12" r="4" />
    <path d="M12 2.5v2M12 19.5v2M4.6 4.6l1.4 1.4M18 18l1.4 1.4M2.5 12h2M19.5 12h2M4.6 19.4L6 18M18 6l1.4-1.4" />
  </>,
);

export const MoonIcon = icon(<path d="M20.5 14.2A8.5 8.5 0 1 1 9.8 3.5a6.8 6.8 0 0 0 10.7 10.7z" />);

export const BellIcon = icon(
  <>
    <path d="M6 9a6 6 0 1 1 12 0c0 5.5 2.5 7.5 2.5 7.5h-17S6 14.5 6 9z" />
    <path d="M10.2 20a2 2 0 0 0 3.6 0" />
  </>,
);

export const MonitorIcon = icon(
  <>
    <rect x="2.5" y="3.5" width="19" height="13" rx="2" />
    <path d="M8.5 20.5h7M12 16.5v4" />
  </>,
  { size: 16 },
);

export const UploadIcon = icon(<path d="M12 16V4M7 9l5-5 5 5M4.5 15.5v3a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2v-3" />, {
  size: 15,
  stroke: 2,
});

export const WarningIcon = icon(
  <>
    <path d="M10.3 3.9L2.4 17.5A2 2 0 0 0 4.1 20.5h15.8a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0z" />
    <path d="M12 9.5v4M12 17h.01" />
  </>,
  { size: 15, stroke: 2 },
);

export const SignOutIcon = icon(<path d="M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4M16 17l5-5-5-5M21 12H9" />, { size: 17 });

export const CheckIcon = icon(<path d="M5 12.5l4.5 4.5L19 7.5" />);

export const PersonIcon = icon(
  <>
    <circle cx="12" cy="8" r="4" />
    <path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7" />
    <path d="M18.5 3.5l1.2 1.2M20.5 8h1.5" />
  </>,
  { size: 20 },
);

export const ClockIcon = icon(
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7v5l3.5 2" />
  </>,
  { size: 20 },
);

export const ServerIcon = icon(
  <>
    <rect x="3" y="3.5" width="18" height="7" rx="2" />
    <rect x="3" y="13.5" width="18" height="7" rx="2" />
    <path d="M7 7h.01M7 17h.01M11 7h6M11 17h6" />
  </>,
  { size: 20 },
);

export const PadlockIcon = icon(
  <>
    <rect x="4.5" y="10.5" width="15" height="10" rx="2.5" />
    <path d="M8 10.5V7.5a4 4 0 0 1 8 0v3M12 14.5v2.5" />
  </>,
  { size: 20 },
);

export const ArrowRightIcon = icon(<path d="M5 12h14M13 6l6 6-6 6" />, { size: 20 });

export const ArrowLeftIcon = icon(<path d="M19 12H5M11 6l-6 6 6 6" />, { size: 20 });

export const KeyIcon = icon(
  <>
    <circle cx="8" cy="15" r="4" />
    <path d="M10.8 12.2L20 3M16.5 6.5l2.5 2.5M14 9l2 2" />
  </>,
  { size: 20 },
);

export const InfoIcon = icon(
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 11v5.5M12 7.5h.01" />
  </>,
  { size: 20 },
);

export const CheckCircleIcon = icon(
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M8 12.5l3 3 5-6" />
  </>,
  { size: 20 },
);

export const CrossCircleIcon = icon(
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M9 9l6 6M15 9l-6 6" />
  </>,
  { size: 20 },
);

export const AlertIcon = icon(
  <>
    <path d="M12 3.5L2.5 20h19L12 3.5z" />
    <path d="M12 10v4.5M12 17.5h.01" />
  </>,
  { size: 20 },
);

export const CopyIcon = icon(
  <>
    <rect x="8.5" y="8.5" width="12" height="12" rx="2.5" />
    <path d="M15.5 8.5V6a2.5 2.5 0 0 0-2.5-2.5H6A2.5 2.5 0 0 0 3.5 6v7A2.5 2.5 0 0 0 6 15.5h2.5" />
  </>,
  { size: 20 },
);

// Controls

const control: IconProps = { size: 14, stroke: 2, className: 'kx-icon' };

export const ChevronLeftIcon = icon(<path d="M15 6l-6 6 6 6" />, control);
export const ChevronRightIcon = icon(<path d="M9 6l6 6-6 6" />, control);
export const ChevronUpIcon = icon(<path d="M6 15l6-6 6 6" />, control);
export const ChevronDownIcon = icon(<path d="M6 9l6 6 6-6" />, control);

export const CalendarIcon = icon(
  <>
    <rect x="3.5" y="5" width="17" height="15.5" rx="2.5" />
    <path d="M3.5 10h17M8 3v4M16 3v4" />
  </>,
  { ...control, size: 16 },
);

export const ChevronsLeftIcon = icon(<path d="M12 6l-6 6 6 6M18 6l-6 6 6 6" />, control);
export const ChevronsRightIcon = icon(<path d="M6 6l6 6-6 6M12 6l6 6-6 6" />, control);

export const SearchIcon = icon(
  <>
    <circle cx="11" cy="11" r="6.5" />
    <path d="M20 20l-4.3-4.3" />
  </>,
  { ...control, size: 16 },
);

export const CloseIcon = icon(<path d="M6 6l12 12M18 6L6 18" />, control);

export const TrashIcon = icon(
  <>
    <path d="M4 6.5h16M9.5 6.5V4.5a1 1 0 0 1 1-1h3a1 1 0 0 1 1 1v2" />
    <path d="M6 6.5l1 13a1.5 1.5 0 0 0 1.5 1.4h7a1.5 1.5 0 0 0 1.5-1.4l1-13M10 11v6M14 11v6" />
  </>,
  { size: 22 },
);

export const ExclamationCircleIcon = icon(
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7.5V13M12 16.5h.01" />
  </>,
  { size: 22 },
);

export const ClipboardIcon = icon(
  <>
    <rect x="5" y="4.5" width="14" height="17" rx="2" />
    <path d="M9 4.5V3.5a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v1M9 11h6M9 15h4" />
  </>,
);

export const UsbDriveIcon = icon(
  <>
    <rect x="7" y="8.5" width="10" height="13" rx="2" />
    <path d="M9 8.5V3h6v5.5M10.5 5.5h0M13.5 5.5h0" />
  </>,
);

export const UsbCopyIcon = icon(
  <>
    <rect x="3.5" y="9.5" width="9" height="12" rx="2" />
    <path d="M5.5 9.5v-5h5v5M15 12h6M18 9l3 3-3 3" />
  </>,
);

export const DownloadIcon = icon(<path d="M12 4v12M7 11l5 5 5-5M4.5 15.5v3a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2v-3" />);

export const GlobeIcon = icon(
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M3 12h18M12 3a14 14 0 0 1 0 18M12 3a14 14 0 0 0 0 18" />
  </>,
);

// List actions

export const PencilIcon = icon(<path d="M4 20h4L19 9a2.8 2.8 0 0 0-4-4L4 16v4zM13.5 6.5l4 4" />, { size: 16 });

/** A person taken off the active lists (dismissed, not deleted). */
export const PersonOffIcon = icon(
  <>
    <circle cx="10" cy="8" r="4" />
    <path d="M3 21c0-4.4 3.1-7 7-7 1.6 0 3.1.4 4.3 1.2M16 18h6" />
  </>,
  { size: 16 },
);

export const RestoreIcon = icon(<path d="M4 12a8 8 0 1 0 2.4-5.7M4 4v4.5h4.5" />, { size: 16 });

export const PlusIcon = icon(<path d="M12 5v14M5 12h14" />, { size: 16 });

export const NoEntryIcon = icon(
  <>
    <circle cx="12" cy="12" r="8.5" />
    <path d="M6 6l12 12" />
  </>,
  { size: 14 },
);

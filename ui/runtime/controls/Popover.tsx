// A popup anchored under its trigger: closes on a press outside or Escape, and
// never starts a window drag (the header it usually sits in is a drag region).
import { useRef, type ReactNode } from 'react';
import { useDismiss } from './floating';
import './Popover.css';

export interface PopoverProps {
  open: boolean;
  onClose: () => void;
  /** The element that opens the popup; the caller toggles `open`. */
  trigger: ReactNode;
  align?: 'start' | 'end';
  className?: string;
  role?: string;
  testId?: string;
  children: ReactNode;
}

export function Popover({ open, onClose, trigger, align = 'end', className, role, testId, children }: PopoverProps) {
  const root = useRef<HTMLDivElement>(null);
  useDismiss(open, [root], onClose);
  return (
    <div className="kx-popover-anchor" ref={root}>
      {trigger}
      {open && (
        <div className={`kx-popover kx-popover--${align}${className ? ` ${className}` : ''}`} role={role} data-no-drag data-testid={testId}>
          {children}
        </div>
      )}
    </div>
  );
}

import type { ButtonHTMLAttributes } from 'react';

interface BusyButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  busy: boolean;
  label: string;
  busyLabel: string;
  testId?: string;
}

/** A button that shows a spinner and its busy label while its action runs. */
export function BusyButton({ busy, label, busyLabel, testId, type = 'button', ...button }: BusyButtonProps) {
  return (
    <button type={type} {...button} data-testid={testId}>
      {busy && <span className="spinner" aria-hidden />}
      {busy ? busyLabel : label}
    </button>
  );
}

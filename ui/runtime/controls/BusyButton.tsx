import { Button, type ButtonProps } from './Button';

interface BusyButtonProps extends Omit<ButtonProps, 'busy' | 'children'> {
  busy: boolean;
  label: string;
  busyLabel: string;
}

/** A button that shows a spinner and its busy label while its action runs. */
export function BusyButton({ busy, label, busyLabel, ...button }: BusyButtonProps) {
  return (
    <Button busy={busy} {...button}>
      {busy ? busyLabel : label}
    </Button>
  );
}

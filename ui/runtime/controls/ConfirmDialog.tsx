import type { ReactNode } from 'react';
import { ExclamationCircleIcon, TrashIcon } from '../icons';
import { Dialog } from './Dialog';
import { Button } from './Button';
import './ConfirmDialog.css';

export interface ConfirmDialogProps {
  title: ReactNode;
  message: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  /** A destructive action: a waste-bin icon and a danger-coloured confirm button. */
  danger?: boolean;
  /** While the confirmed action runs: both buttons are disabled and nothing closes the dialog. */
  busy?: boolean;
  onConfirm: () => void;
  /** The cancel button, Escape and a click on the backdrop. */
  onCancel: () => void;
  testId?: string;
}

/** Asks before an action: cancel on the left, confirm on the right. */
export function ConfirmDialog({
  title,
  message,
  confirmLabel = 'Confirm',
  cancelLabel = 'Cancel',
  danger = false,
  busy = false,
  onConfirm,
  onCancel,
  testId = 'confirm-dialog',
}: ConfirmDialogProps) {
  return (
    <Dialog
      title={title}
      icon={danger ? <TrashIcon /> : <ExclamationCircleIcon />}
      onClose={onCancel}
      dismissible={!busy}
      size="sm"
      className={`kx-confirm ${danger ? 'kx-confirm--danger' : ''}`}
      testId={testId}
      footer={
        <>
          <Button
            variant="secondary"
            grow
            disabled={busy}
            onClick={onCancel}
            // A destructive action starts on the safe choice.
            data-autofocus={danger || undefined}
            testId={`${testId}-cancel`}
          >
            {cancelLabel}
          </Button>
          <Button
            variant={danger ? 'danger' : 'primary'}
            grow
            className={danger ? 'kx-confirm__danger' : undefined}
            disabled={busy}
            onClick={onConfirm}
            data-autofocus={!danger || undefined}
            testId={`${testId}-confirm`}
          >
            {confirmLabel}
          </Button>
        </>
      }
    >
      {message}
    </Dialog>
  );
}

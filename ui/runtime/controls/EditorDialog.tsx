// The frame of an editor: a dialog with its title and a close button in the head,
// the form as its body, and "Cancel" and the save action in its footer.
import type { ReactNode } from 'react';
import { Button } from './Button';
import { Dialog } from './Dialog';
import './EditorDialog.css';

export interface EditorDialogProps {
  title: ReactNode;
  onClose: () => void;
  onSave: () => void;
  saveLabel: ReactNode;
  cancelLabel: ReactNode;
  /** False while what is entered cannot be saved. */
  canSave?: boolean;
  /** True while the save runs: every way out is closed until it ends. */
  busy?: boolean;
  size?: 'sm' | 'md' | 'lg';
  /** The dialog's test id; "-cancel", "-save" and "-close" name its buttons. */
  testId: string;
  saveTestId?: string;
  children: ReactNode;
}

export function EditorDialog({
  title,
  onClose,
  onSave,
  saveLabel,
  cancelLabel,
  canSave = true,
  busy = false,
  size = 'lg',
  testId,
  saveTestId,
  children,
}: EditorDialogProps) {
  return (
    <Dialog
      title={title}
      onClose={onClose}
      dismissible={!busy}
      closeButton
      size={size}
      className="kx-editor"
      testId={testId}
      footer={
        <>
          <Button variant="secondary" disabled={busy} onClick={onClose} testId={`${testId}-cancel`}>
            {cancelLabel}
          </Button>
          <Button variant="primary" disabled={busy || !canSave} onClick={onSave} testId={saveTestId ?? `${testId}-save`}>
            {saveLabel}
          </Button>
        </>
      }
    >
      <div className="form-stack kx-editor__form">{children}</div>
    </Dialog>
  );
}

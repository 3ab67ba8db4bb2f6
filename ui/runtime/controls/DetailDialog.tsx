// The detail dialog of a list entry: labelled fields, then an optional block of long text.
import type { ReactNode } from 'react';
import { Dialog } from './Dialog';
import './DetailDialog.css';

export interface DetailField {
  label: string;
  value: ReactNode;
  /** Written in the monospace font (times, ids). */
  mono?: boolean;
  /** Left out when false. */
  shown?: boolean;
}

export interface DetailDialogProps {
  title: ReactNode;
  fields: readonly DetailField[];
  /** A long text under the fields, kept with its line breaks; left out when its text is empty. */
  block?: { label: string; text: string };
  width?: number;
  onClose: () => void;
  testId?: string;
}

export function DetailDialog({ title, fields, block, width, onClose, testId }: DetailDialogProps) {
  return (
    <Dialog title={title} width={width} onClose={onClose} closeButton testId={testId}>
      <dl className="kx-detail">
        {fields
          .filter((field) => field.shown !== false)
          .map((field) => (
            <div className="kx-detail__row" key={field.label}>
              <dt className="kx-detail__label">{field.label}</dt>
              <dd className={`kx-detail__value ${field.mono ? 'kx-detail__value--mono' : ''}`}>{field.value}</dd>
            </div>
          ))}
      </dl>
      {block && block.text !== '' && (
        <div className="kx-detail__block">
          <div className="kx-detail__label">{block.label}</div>
          <pre className="kx-detail__text" data-testid={testId && `${testId}-block`}>
            {block.text}
          </pre>
        </div>
      )}
    </Dialog>
  );
}

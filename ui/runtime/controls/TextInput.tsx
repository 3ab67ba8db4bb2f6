// Text fields; inside a Field they are named by the field's label.
import type { InputHTMLAttributes, Ref, TextareaHTMLAttributes } from 'react';
import { useFieldControl } from './Field';

export interface TextInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value' | 'size'> {
  value: string;
  onChange?: (value: string) => void;
  size?: 'large';
  mono?: boolean;
  /** Marks the field to take the focus when its dialog opens. */
  autoFocusInDialog?: boolean;
  ref?: Ref<HTMLInputElement>;
  testId?: string;
}

/** A one-line text field. */
export function TextInput({ value, onChange, size, mono, autoFocusInDialog, testId, className, type = 'text', ...input }: TextInputProps) {
  const field = useFieldControl();
  const classes = ['input', size && `input--${size}`, mono && 'input--mono', className].filter(Boolean).join(' ');
  return (
    <input
      {...field}
      {...input}
      type={type}
      className={classes}
      value={value}
      onChange={onChange && ((event) => onChange(event.target.value))}
      data-autofocus={autoFocusInDialog || undefined}
      data-testid={testId}
    />
  );
}

export interface TextAreaProps extends Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'onChange' | 'value'> {
  value: string;
  onChange?: (value: string) => void;
  mono?: boolean;
  testId?: string;
}

/** A text field of several lines; inside a Field it is named by the field's label. */
export function TextArea({ value, onChange, mono, testId, className, ...area }: TextAreaProps) {
  const field = useFieldControl();
  const classes = ['input', mono && 'input--mono', className].filter(Boolean).join(' ');
  return (
    <textarea
      {...field}
      {...area}
      className={classes}
      value={value}
      onChange={onChange && ((event) => onChange(event.target.value))}
      data-testid={testId}
    />
  );
}

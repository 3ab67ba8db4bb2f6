// A one-line text field; inside a Field it is named by the field's label.
import type { InputHTMLAttributes } from 'react';
import { useFieldControl } from './Field';

export interface TextInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value' | 'size'> {
  value: string;
  onChange?: (value: string) => void;
  size?: 'large';
  mono?: boolean;
  /** Marks the field to take the focus when its dialog opens. */
  autoFocusInDialog?: boolean;
  testId?: string;
}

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

// A check box drawn in the console's colours, with its label beside it.
import type { ReactNode } from 'react';
import './Checkbox.css';

export interface CheckboxProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: ReactNode;
  disabled?: boolean;
  testId?: string;
}

export function Checkbox({ checked, onChange, label, disabled = false, testId }: CheckboxProps) {
  return (
    <label className={`kx-check${disabled ? ' is-disabled' : ''}`}>
      <input
        type="checkbox"
        className="kx-check__box"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
        data-testid={testId}
      />
      <span className="kx-check__label">{label}</span>
    </label>
  );
}

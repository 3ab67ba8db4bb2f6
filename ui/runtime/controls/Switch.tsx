import type { ReactNode } from 'react';
import './Switch.css';

export interface SwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label?: ReactNode;
  /** The switch's name for assistive technology when no label is shown. */
  ariaLabel?: string;
  disabled?: boolean;
  testId?: string;
}

/** An on/off switch, with its label on the right when given. */
export function Switch({ checked, onChange, label, ariaLabel, disabled = false, testId }: SwitchProps) {
  return (
    <label className={`kx-switch ${disabled ? 'is-disabled' : ''}`}>
      <input
        type="checkbox"
        role="switch"
        className="kx-switch__input"
        checked={checked}
        disabled={disabled}
        aria-label={ariaLabel}
        onChange={(event) => onChange(event.target.checked)}
        data-testid={testId}
      />
      <span className="kx-switch__track" aria-hidden />
      {label && <span className="kx-switch__label">{label}</span>}
    </label>
  );
}

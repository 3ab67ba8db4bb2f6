import type { CSSProperties, KeyboardEvent, Ref } from 'react';
import { ChevronDownIcon } from '../icons';
import './Select.css';

export interface SelectButtonProps {
  buttonRef: Ref<HTMLButtonElement>;
  open: boolean;
  /** The chosen option's label; the placeholder stands in while there is none. */
  label: string | undefined;
  placeholder?: string;
  disabled?: boolean;
  size: 'md' | 'sm';
  className: string;
  style?: CSSProperties;
  testId?: string;
  onClick: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLButtonElement>) => void;
  onBlur?: () => void;
}

/** The closed face of a drop-down list: its value and a caret. */
export function SelectButton({
  buttonRef,
  open,
  label,
  placeholder,
  disabled,
  size,
  className,
  style,
  testId,
  onClick,
  onKeyDown,
  onBlur,
}: SelectButtonProps) {
  return (
    <button
      ref={buttonRef}
      type="button"
      className={`kx-select kx-select--${size} ${open ? 'is-open' : ''} ${className}`}
      style={style}
      disabled={disabled}
      onClick={onClick}
      onKeyDown={onKeyDown}
      onBlur={onBlur}
      aria-haspopup="listbox"
      aria-expanded={open}
      data-testid={testId}
    >
      <span className={label !== undefined ? 'kx-select__value' : 'kx-select__placeholder'}>{label ?? placeholder}</span>
      <ChevronDownIcon className="kx-icon kx-caret" />
    </button>
  );
}

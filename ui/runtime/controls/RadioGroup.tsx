// One choice out of a few, each a radio with its label (and, as cards, a description).
// The arrows, Home and End move the choice; Tab enters at the chosen one.
import type { ReactNode } from 'react';
import { useRovingChoice } from './useRovingChoice';
import './RadioGroup.css';

export interface RadioOption<V extends string> {
  value: V;
  label: ReactNode;
  /** A second line, shown by the cards. */
  description?: ReactNode;
  /** More lines under the description. */
  extra?: ReactNode;
  disabled?: boolean;
  testId?: string;
}

export interface RadioGroupProps<V extends string> {
  /** The group's name for assistive technology. */
  label: string;
  options: readonly RadioOption<V>[];
  value: V;
  onChange: (value: V) => void;
  look?: 'list' | 'cards';
  disabled?: boolean;
  className?: string;
  testId?: string;
}

export function RadioGroup<V extends string>({
  label,
  options,
  value,
  onChange,
  look = 'list',
  disabled = false,
  className,
  testId,
}: RadioGroupProps<V>) {
  const { onKeyDown, itemProps } = useRovingChoice(options, value, onChange, disabled);
  return (
    <div
      role="radiogroup"
      aria-label={label}
      className={`kx-radios kx-radios--${look}${className ? ` ${className}` : ''}`}
      onKeyDown={onKeyDown}
      data-testid={testId}
    >
      {options.map((option, index) => {
        const checked = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            role="radio"
            aria-checked={checked}
            disabled={disabled || option.disabled}
            className={`kx-radio${checked ? ' is-active' : ''}`}
            onClick={() => !checked && onChange(option.value)}
            data-testid={option.testId}
            {...itemProps(index)}
          >
            {look === 'list' && <span className="kx-radio__dot" aria-hidden />}
            <span className="kx-radio__text">
              <span className="kx-radio__label">{option.label}</span>
              {option.description && <span className="kx-radio__description">{option.description}</span>}
              {option.extra}
            </span>
          </button>
        );
      })}
    </div>
  );
}

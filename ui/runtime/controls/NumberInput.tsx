import { useEffect, useRef, type CSSProperties, type PointerEvent } from 'react';
import { holdRepeat, stepValue } from './stepping';
import { ChevronDownIcon, ChevronUpIcon } from '../icons';
import { useFieldControl } from './Field';
import './NumberInput.css';

export interface NumberInputProps {
  value: string;
  onChange: (value: string) => void;
  min?: number;
  max?: number;
  step?: number;
  placeholder?: string;
  disabled?: boolean;
  className?: string;
  style?: CSSProperties;
  testId?: string;
}

/** A numeric text field with step buttons that repeat while held. */
export function NumberInput({
  value,
  onChange,
  min,
  max,
  step = 1,
  placeholder,
  disabled,
  className = '',
  style,
  testId,
}: NumberInputProps) {
  // The latest text, also advanced by each step so held repeats build on each other.
  const current = useRef(value);
  current.current = value;
  const timers = useRef<{ delay?: number; repeat?: number }>({});
  const field = useFieldControl();

  const stop = () => {
    window.clearTimeout(timers.current.delay);
    window.clearInterval(timers.current.repeat);
    timers.current = {};
  };
  useEffect(() => stop, []);
  // A disabled button receives no pointer release, so a held repeat is stopped here.
  useEffect(() => {
    if (disabled) stop();
  }, [disabled]);

  const stepOnce = (direction: 1 | -1) => {
    current.current = stepValue(current.current, direction, { min, max, step });
    onChange(current.current);
  };

  const press = (direction: 1 | -1) => (event: PointerEvent<HTMLButtonElement>) => {
    if (disabled || event.button !== 0) return;
    event.preventDefault();
    stop();
    stepOnce(direction);
    timers.current.delay = window.setTimeout(() => {
      timers.current.repeat = window.setInterval(() => stepOnce(direction), holdRepeat.intervalMs);
    }, holdRepeat.delayMs);
  };

  const button = (direction: 1 | -1, label: string) => (
    <button
      type="button"
      tabIndex={-1}
      aria-label={label}
      title={label}
      disabled={disabled}
      className="kx-number__step"
      onPointerDown={press(direction)}
      onPointerUp={stop}
      onPointerLeave={stop}
      onPointerCancel={stop}
      onContextMenu={(event) => event.preventDefault()}
      data-testid={testId && `${testId}-${direction > 0 ? 'increase' : 'decrease'}`}
    >
      {direction > 0 ? <ChevronUpIcon /> : <ChevronDownIcon />}
    </button>
  );

  return (
    <div className={`kx-number ${disabled ? 'is-disabled' : ''} ${className}`} style={style}>
      <input
        {...field}
        className="kx-number__input"
        type="text"
        inputMode="decimal"
        value={value}
        placeholder={placeholder}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value)}
        data-testid={testId}
      />
      <div className="kx-number__steps">
        {button(1, 'Increase')}
        {button(-1, 'Decrease')}
      </div>
    </div>
  );
}

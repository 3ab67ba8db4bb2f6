import { useCallback, useEffect, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useAnchoredPlacement, useDismiss } from './floating';
import { placeSelectList } from './placement';
import { CheckIcon } from '../icons';
import { SelectButton } from './SelectButton';
import './Select.css';

export interface SelectOption<V> {
  value: V;
  label: string;
  disabled?: boolean;
}

export interface SelectProps<V> {
  value: V;
  onChange: (value: V) => void;
  options: readonly SelectOption<V>[];
  placeholder?: string;
  disabled?: boolean;
  size?: 'md' | 'sm';
  className?: string;
  style?: CSSProperties;
  testId?: string;
}

/** A drop-down list whose options float over the window, fixed to the viewport. */
export function Select<V>({
  value,
  onChange,
  options,
  placeholder = '—',
  disabled = false,
  size = 'md',
  className = '',
  style,
  testId,
}: SelectProps<V>) {
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const control = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const placement = useAnchoredPlacement(open, control, placeSelectList);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(open, [control, list], close);

  // A control that becomes disabled while open drops its list.
  useEffect(() => {
    if (disabled) setOpen(false);
  }, [disabled]);

  const selectedIndex = options.findIndex((option) => Object.is(option.value, value));
  const selected = selectedIndex >= 0 ? options[selectedIndex] : undefined;

  const toggle = () => {
    if (disabled) return;
    if (!open) {
      setHighlight(selectedIndex);
      // WebKit does not focus a clicked button; the keys below need the focus.
      control.current?.focus();
    }
    setOpen(!open);
  };

  const choose = (index: number) => {
    const option = options[index];
    if (!option || option.disabled) return;
    onChange(option.value);
    setOpen(false);
  };

  const moveHighlight = (delta: number) => {
    const next = Math.min(Math.max(highlight + delta, 0), options.length - 1);
    setHighlight(next);
    list.current?.children[next]?.scrollIntoView({ block: 'nearest' });
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (!open) return;
    const actions: Record<string, () => void> = {
      ArrowDown: () => moveHighlight(1),
      ArrowUp: () => moveHighlight(-1),
      Enter: () => choose(highlight),
    };
    const action = actions[event.key];
    if (action) {
      event.preventDefault();
      action();
    }
  };

  return (
    <>
      <SelectButton
        buttonRef={control}
        open={open}
        label={selected?.label}
        placeholder={placeholder}
        disabled={disabled}
        size={size}
        className={className}
        style={style}
        testId={testId}
        onClick={toggle}
        onKeyDown={onKeyDown}
        onBlur={close}
      />
      {open &&
        placement &&
        createPortal(
          <div
            ref={list}
            role="listbox"
            className="kx-select__list kx-floating"
            style={{ position: 'fixed', ...placement }}
            // Presses in the list keep the focus on the control, so that it does not close on blur.
            onMouseDown={(event) => event.preventDefault()}
            data-testid={testId && `${testId}-list`}
          >
            {options.map((option, index) => (
              <div
                key={index}
                role="option"
                aria-selected={index === selectedIndex}
                aria-disabled={option.disabled || undefined}
                className={[
                  'kx-select__option',
                  index === highlight ? 'is-highlighted' : '',
                  index === selectedIndex ? 'is-selected' : '',
                  option.disabled ? 'is-disabled' : '',
                ].join(' ')}
                onMouseEnter={() => setHighlight(index)}
                onClick={() => choose(index)}
                title={option.label}
              >
                <span className="kx-select__label">{option.label}</span>
                {index === selectedIndex && <CheckIcon size={14} stroke={2} className="kx-icon" />}
              </div>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}

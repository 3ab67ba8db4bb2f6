// A row of joined choices, one of them on. As a choice of a value it is a radio
// group; as the switch between panels of a form it is a tab list whose tabs control
// the panel drawn under it (`tabPanelProps`). Either way the arrows, Home and End
// move between the choices and Tab enters at the one that is on.
import type { ReactNode } from 'react';
import { useRovingChoice } from './useRovingChoice';
import './SegmentedControl.css';

export interface SegmentOption<V extends string> {
  value: V;
  label: ReactNode;
  disabled?: boolean;
  testId?: string;
}

export interface SegmentedControlProps<V extends string> {
  /** The control's name for assistive technology. */
  label: string;
  options: readonly SegmentOption<V>[];
  value: V;
  onChange: (value: V) => void;
  /** The id of the panel the tabs switch; without it the control is a radio group. */
  panelId?: string;
  disabled?: boolean;
  className?: string;
  testId?: string;
}

const tabId = (panelId: string, value: string) => `${panelId}-tab-${value}`;

/** The attributes of the panel that a tab-list SegmentedControl switches, showing `value`. */
export const tabPanelProps = (panelId: string, value: string) => ({
  role: 'tabpanel',
  id: panelId,
  'aria-labelledby': tabId(panelId, value),
});

export function SegmentedControl<V extends string>({
  label,
  options,
  value,
  onChange,
  panelId,
  disabled = false,
  className,
  testId,
}: SegmentedControlProps<V>) {
  const { onKeyDown, itemProps } = useRovingChoice(options, value, onChange, disabled);
  return (
    <div
      role={panelId ? 'tablist' : 'radiogroup'}
      aria-label={label}
      className={`segmented${className ? ` ${className}` : ''}`}
      onKeyDown={onKeyDown}
      data-testid={testId}
    >
      {options.map((option, index) => {
        const on = option.value === value;
        const role = panelId
          ? { role: 'tab', id: tabId(panelId, option.value), 'aria-selected': on, 'aria-controls': on ? panelId : undefined }
          : { role: 'radio', 'aria-checked': on };
        return (
          <button
            key={option.value}
            type="button"
            {...role}
            disabled={disabled || option.disabled}
            className={`segmented__option${on ? ' is-active' : ''}`}
            onClick={() => !on && onChange(option.value)}
            data-testid={option.testId}
            {...itemProps(index)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}

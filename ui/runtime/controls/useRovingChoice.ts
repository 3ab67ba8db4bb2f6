// Keyboard and focus of a one-of-many group: only the chosen choice (or the first
// that can be taken) is a Tab stop, and the arrows, Home and End choose and focus.
import { useRef, type KeyboardEvent } from 'react';
import { rovingTarget } from './roving';

export interface RovingChoice<V> {
  value: V;
  disabled?: boolean;
}

export function useRovingChoice<V>(choices: readonly RovingChoice<V>[], value: V, onChange: (value: V) => void, disabled = false) {
  const items = useRef<(HTMLElement | null)[]>([]);
  const enabled = choices.map((choice) => !disabled && !choice.disabled);
  const chosen = choices.findIndex((choice) => choice.value === value);
  const tabStop = chosen >= 0 && enabled[chosen] ? chosen : enabled.indexOf(true);

  const onKeyDown = (event: KeyboardEvent) => {
    const index = items.current.findIndex((item) => item === event.target);
    if (index < 0) return;
    const target = rovingTarget(event.key, index, enabled);
    if (target === null) return;
    event.preventDefault();
    items.current[target]?.focus();
    if (choices[target].value !== value) onChange(choices[target].value);
  };

  /** The props of the choice at `index`. */
  const itemProps = (index: number) => ({
    ref: (element: HTMLElement | null) => {
      items.current[index] = element;
    },
    tabIndex: index === tabStop ? 0 : -1,
  });
  return { onKeyDown, itemProps };
}

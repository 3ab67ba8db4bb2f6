// Small form pieces shared by the settings sections.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useI18n } from '../../../i18n';
import { NumberInput } from '../../../runtime/controls/NumberInput';
import { fieldProblem, type NumberLimits } from './general/generalModel';

interface NumberFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  limits: NumberLimits;
  placeholder?: string;
  disabled?: boolean;
  testId: string;
}

/** A labelled whole-number field that names what is wrong with its text. */
export function NumberField({ label, value, onChange, limits, placeholder, disabled, testId }: NumberFieldProps) {
  const { t } = useI18n();
  const problem = fieldProblem(value, limits);
  return (
    <label className={`field settings-field ${problem ? 'is-invalid' : ''}`}>
      <span className="field__label">{label}</span>
      <NumberInput value={value} onChange={onChange} min={limits.min} max={limits.max} placeholder={placeholder} disabled={disabled} testId={testId} />
      {problem && (
        <span className="settings-field__problem" data-testid={`${testId}-problem`}>
          {t(problem.key, problem.params)}
        </span>
      )}
    </label>
  );
}

interface SwitchProps {
  label: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  testId: string;
}

export function Switch({ label, checked, onChange, disabled, testId }: SwitchProps) {
  return (
    <label className="settings-switch">
      <input type="checkbox" role="switch" checked={checked} disabled={disabled} onChange={(event) => onChange(event.target.checked)} data-testid={testId} />
      <span className="settings-switch__track" aria-hidden />
      <span>{label}</span>
    </label>
  );
}

/** A state that falls back to `idle` a while after each change away from it. */
export function useFlash<S>(idle: S, ms = 3000): [S, (state: S, hold?: boolean) => void] {
  const [state, setState] = useState(idle);
  const timer = useRef<number>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const set = (next: S, hold = false) => {
    window.clearTimeout(timer.current);
    setState(next);
    if (!hold && next !== idle) timer.current = window.setTimeout(() => setState(idle), ms);
  };
  return [state, set];
}

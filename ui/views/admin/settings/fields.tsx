// Small form pieces shared by the settings sections.
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../../../i18n';
import { Field } from '../../../runtime/controls/Field';
import { NumberInput } from '../../../runtime/controls/NumberInput';
import { canDo } from '../../../runtime/permissions';
import { usePermissions } from '../../../runtime/session';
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
    <Field label={label} className="settings-field" error={problem && t(problem.key, problem.params)} testId={testId}>
      <NumberInput
        value={value}
        onChange={onChange}
        min={limits.min}
        max={limits.max}
        placeholder={placeholder}
        disabled={disabled}
        testId={testId}
      />
    </Field>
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

/** Whether the signed-in administrator may change the server's settings. */
export const useCanEditSettings = (): boolean => canDo(usePermissions(), 'settings.edit');

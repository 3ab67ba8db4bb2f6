// A labelled form field: the label, the control, a hint and an error. The control
// inside (TextInput, NumberInput …) takes the field's id, so the label names it, and
// is described by the hint and the error; the error is announced when it appears.
import { createContext, useContext, useId, type ReactNode } from 'react';
import './Field.css';

interface FieldControl {
  id: string;
  'aria-describedby'?: string;
  'aria-invalid'?: true;
}

const FieldContext = createContext<FieldControl | null>(null);

/** The id and descriptions of the field around a control, or nothing outside a field. */
export const useFieldControl = (): FieldControl | Record<string, never> => useContext(FieldContext) ?? {};

export interface FieldProps {
  label: ReactNode;
  /** Shown beside the label, in a lighter tone. */
  aside?: ReactNode;
  hint?: ReactNode;
  /** What is wrong with the value; null or absent when nothing is. */
  error?: ReactNode;
  grow?: boolean;
  className?: string;
  /** The test id of the hint and of the error, suffixed "-hint" and "-problem". */
  testId?: string;
  hintTestId?: string;
  children: ReactNode;
}

export function Field({ label, aside, hint, error, grow, className, testId, hintTestId, children }: FieldProps) {
  const id = useId();
  const hintId = `${id}-hint`;
  const errorId = `${id}-error`;
  const invalid = error !== undefined && error !== null && error !== false;
  const describedBy = [hint ? hintId : null, invalid ? errorId : null].filter(Boolean).join(' ');
  const control: FieldControl = {
    id,
    ...(describedBy && { 'aria-describedby': describedBy }),
    ...(invalid && { 'aria-invalid': true as const }),
  };
  return (
    <div className={`field${grow ? ' field--grow' : ''}${invalid ? ' is-invalid' : ''}${className ? ` ${className}` : ''}`}>
      <label className="field__label" htmlFor={id}>
        {label}
        {aside && <span className="field__aside"> {aside}</span>}
      </label>
      <FieldContext.Provider value={control}>{children}</FieldContext.Provider>
      {hint && (
        <span id={hintId} className="field__hint" data-testid={hintTestId ?? (testId && `${testId}-hint`)}>
          {hint}
        </span>
      )}
      {/* Always in the page, so that a message put into it is announced. */}
      <span id={errorId} className="field__error" role="alert" data-testid={invalid ? testId && `${testId}-problem` : undefined}>
        {invalid ? error : null}
      </span>
    </div>
  );
}

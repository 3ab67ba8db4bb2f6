// The step rule of NumberInput's up and down buttons.

export interface StepBounds {
  min?: number;
  max?: number;
  step?: number;
}

function decimals(value: number): number {
  const text = String(value);
  const dot = text.indexOf('.');
  return dot < 0 ? 0 : text.length - dot - 1;
}

/** The field's text after one step up (+1) or down (-1). */
export function stepValue(text: string, direction: 1 | -1, { min, max, step = 1 }: StepBounds): string {
  const trimmed = text.trim();
  const read = trimmed === '' ? NaN : Number(trimmed);
  const current = Number.isFinite(read) ? read : (min ?? 0);
  let next = current + direction * step;
  if (min !== undefined) next = Math.max(next, min);
  if (max !== undefined) next = Math.min(next, max);
  if (Number.isInteger(step) && (min === undefined || Number.isInteger(min))) {
    next = Math.round(next);
  } else {
    // Keep binary fractions from showing up as 0.30000000000000004.
    const places = Math.max(decimals(step), decimals(current), min === undefined ? 0 : decimals(min));
    next = Number(next.toFixed(Math.min(places, 10)));
  }
  return String(next);
}

export const holdRepeat = { delayMs: 350, intervalMs: 60 } as const;

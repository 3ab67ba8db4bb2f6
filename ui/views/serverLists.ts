// Reading of the server's list answers and their members. A list may come as a
// bare JSON array or as a record holding the array under a named field.

import { isRecord } from '../runtime/records';

export { isRecord };

export type Item = Record<string, unknown>;

/** The records of a list answer; throws when the answer is neither form, so callers keep what they had. */
export function readList(answer: unknown, field: string): Item[] {
  const list = Array.isArray(answer) ? answer : isRecord(answer) ? answer[field] : undefined;
  if (!Array.isArray(list)) throw new Error(`unexpected answer: no list "${field}"`);
  return list.filter(isRecord);
}

/** A member as text: numbers are written out, anything else gives the empty text. */
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

export const isTrue = (value: unknown): boolean => value === true;

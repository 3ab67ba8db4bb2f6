// Tolerant reading of the server's answers. A record's member that is missing
// or of another type reads as a safe default; nothing here throws on bad data.
// A list may come as a bare JSON array or as a record holding it under a name.
import { isRecord } from '../records';

export type Item = Record<string, unknown>;

/** The records of a list answer, or null when the answer holds no list in either form. */
export function readList(answer: unknown, field: string): Item[] | null {
  const list = Array.isArray(answer) ? answer : isRecord(answer) ? answer[field] : undefined;
  return Array.isArray(list) ? list.filter(isRecord) : null;
}

/**
 * The records of each element read by `read`; an answer without a list fails the
 * load, so that a view keeps what it had rather than showing an empty list.
 */
export function requireList<T>(answer: unknown, field: string, read: (item: Item) => T): T[] {
  const list = readList(answer, field);
  if (!list) throw new Error(`unexpected answer: no list "${field}"`);
  return list.map(read);
}

/** A member as text: numbers are written out, anything else gives the empty text. */
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

/** A finite number, or the fallback for anything else. */
export function numberOf(value: unknown, fallback = 0): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** True only for the JSON value true. */
export const flagOf = (value: unknown): boolean => value === true;

/** The total of a paged answer ("total" beside the list), else the list's own length. */
export function totalOf(answer: unknown, listLength: number): number {
  const total = isRecord(answer) ? answer.total : undefined;
  return typeof total === 'number' && Number.isInteger(total) && total >= 0 ? total : listLength;
}

export interface Page<T> {
  rows: T[];
  total: number;
}

/** One page of a paged list answer: its records read by `read`, and the server's total. */
export function readPage<T>(answer: unknown, field: string, read: (item: Item) => T): Page<T> {
  const rows = requireList(answer, field, read);
  return { rows, total: totalOf(answer, rows.length) };
}

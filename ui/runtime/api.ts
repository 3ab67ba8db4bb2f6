// The wrappers through which views reach the monitoring server's API,
// and the central handling of an expired session.
import { fetchData, invokeCommand } from './bridge';
import type { ErrorCode } from './commands';
import { isRecord } from './records';

let sessionExpiredHandler: (() => void) | null = null;

/** Registers the one handler run when a server call reports an expired session. */
export function setSessionExpiredHandler(handler: (() => void) | null): void {
  sessionExpiredHandler = handler;
}

/** The text of a failure: a text stays as it is, anything else is converted. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/** The failure's own text, or the fallback when it carries none. */
export function failureText(error: unknown, fallback: string): string {
  if (error === undefined || error === null) return fallback;
  return errorText(error) || fallback;
}

/** A failed native call as the page script rejects it: its text is the message. */
export interface CommandFailure extends Error {
  code: ErrorCode;
  /** An "Http" failure's status and the server's answer body. */
  status?: number;
  body?: string;
}

/** The failure's bridge record; null for anything else (a text, a thrown exception). */
function commandFailure(error: unknown): CommandFailure | null {
  return error instanceof Error && typeof (error as Partial<CommandFailure>).code === 'string' ? (error as CommandFailure) : null;
}

/** The code a native call failed with; null for a failure that did not come from one. */
export const errorCode = (error: unknown): ErrorCode | null => commandFailure(error)?.code ?? null;

/** The status and body of a failure the server answered; null for any other failure. */
function apiFailure(error: unknown): { status: number; body: string } | null {
  const failure = commandFailure(error);
  if (failure?.code !== 'Http' || failure.status === undefined) return null;
  return { status: failure.status, body: failure.body ?? '' };
}

/** The HTTP status the server answered a failed call with; null when the call failed before any answer. */
export const apiErrorStatus = (error: unknown): number | null => apiFailure(error)?.status ?? null;

/**
 * The words a person should read for a failed server call: the server's own "error"
 * text when its answer carries one, otherwise the whole text.
 */
export function serverWords(error: unknown): string {
  const text = errorText(error);
  const body = apiFailure(error)?.body;
  if (body === undefined) return text;
  try {
    const answer: unknown = JSON.parse(body);
    const words = isRecord(answer) && typeof answer.error === 'string' ? answer.error.trim() : '';
    return words || text;
  } catch {
    return text;
  }
}

/**
 * A session whose pinned certificate is gone: the native side sends nothing until the
 * certificate check has pinned one again, and the kept token waits for that sign-in.
 */
export const isMissingPinError = (error: unknown): boolean => errorCode(error) === 'MissingPin';

/** The server no longer accepts the session. */
export const isSessionExpiredError = (error: unknown): boolean => apiErrorStatus(error) === 401;

/** Signs out on an expired session, then rethrows the same error so the caller still fails. */
export function rethrowApiError(error: unknown): never {
  if (isSessionExpiredError(error) && sessionExpiredHandler) sessionExpiredHandler();
  throw error;
}

export function apiGet<T = unknown>(endpoint: string): Promise<T> {
  return invokeCommand('api_get', { endpoint }).then((value) => value as T, rethrowApiError);
}

/** As apiGet, for answers of many megabytes: the page reads the answer's bytes itself. */
export function apiGetLarge<T = unknown>(endpoint: string): Promise<T> {
  return fetchData(endpoint).then((value) => value as T, rethrowApiError);
}

export function apiPost<T = unknown>(endpoint: string, body: unknown = {}): Promise<T> {
  return invokeCommand('api_post', { endpoint, body }).then((value) => value as T, rethrowApiError);
}

export function apiDelete<T = unknown>(endpoint: string): Promise<T> {
  return invokeCommand('api_delete', { endpoint }).then((value) => value as T, rethrowApiError);
}

/** The image as a data URL, usable directly as an image source. */
export function apiGetImage(endpoint: string): Promise<string> {
  return invokeCommand('api_get_image', { endpoint }).catch(rethrowApiError);
}

// The four wrappers through which views reach the monitoring server's API,
// and the central handling of an expired session.
import { invokeCommand } from './bridge';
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

/** The status and body of an "API error <status>: <body>" failure; null for any other failure. */
function apiFailure(error: unknown): { status: number; body: string } | null {
  const match = /^API error (\d{3}): (.*)$/s.exec(errorText(error));
  return match ? { status: Number(match[1]), body: match[2] } : null;
}

/** The HTTP status the server answered a failed call with; null when the call failed before any answer. */
export const apiErrorStatus = (error: unknown): number | null => apiFailure(error)?.status ?? null;

/**
 * The words a person should read for a failed server call: the server's own "error"
 * text when an "API error <status>: <body>" carries one, otherwise the whole text.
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
export function isMissingPinError(text: string): boolean {
  return text.includes('no server certificate is pinned');
}

export function isSessionExpiredError(text: string): boolean {
  return text.includes('API error 401') || text.includes('UNAUTHORIZED');
}

/** Signs out on an expired session, then rethrows the same error so the caller still fails. */
export function rethrowApiError(error: unknown): never {
  if (isSessionExpiredError(errorText(error)) && sessionExpiredHandler) sessionExpiredHandler();
  throw error;
}

export function apiGet<T = unknown>(endpoint: string): Promise<T> {
  return invokeCommand('api_get', { endpoint }).then((value) => value as T, rethrowApiError);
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

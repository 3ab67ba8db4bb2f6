import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiErrorStatus, errorText, failureText, rethrowApiError, serverWords, setSessionExpiredHandler } from './api';
import { commandError } from './testing/fakeBridge';

const http = (status: number, body: string) => commandError(`API error ${status}: ${body}`, 'Http', { status, body });

afterEach(() => setSessionExpiredHandler(null));

describe('rethrowApiError', () => {
  // Only the code and status count: a text that reads like a 401 is no expired session.
  it.each([
    ['an answer 401', http(401, 'token expired'), true],
    ['an image answered 401', commandError('Image error: 401 Unauthorized', 'Http', { status: 401, body: '' }), true],
    ['an answer 403', http(403, 'forbidden'), false],
    ['a transport failure', commandError('Request failed: UNAUTHORIZED', 'Transport'), false],
    ['a text naming 401', 'API error 401: token expired', false],
  ])('%s signs out: %s', (_, error, signsOut) => {
    const handler = vi.fn();
    setSessionExpiredHandler(handler);
    expect(() => rethrowApiError(error)).toThrow();
    expect(handler).toHaveBeenCalledTimes(signsOut ? 1 : 0);
  });

  it('rethrows the same error value', () => {
    const error = { code: 'API error 401' };
    let thrown: unknown = 'nothing was thrown';
    try {
      rethrowApiError(error);
    } catch (caught) {
      thrown = caught;
    }
    expect(thrown).toBe(error);
  });

  it('only the latest handler runs', () => {
    const first = vi.fn();
    const second = vi.fn();
    setSessionExpiredHandler(first);
    setSessionExpiredHandler(second);
    expect(() => rethrowApiError(http(401, ''))).toThrow();
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([0, 1]);
  });
});

describe('failure texts', () => {
  it.each([
    ['Request failed: timeout', 'Request failed: timeout'],
    ['', 'Invalid password'],
    [undefined, 'Invalid password'],
    [new Error('boom'), 'boom'],
  ])('%j → %j', (error, expected) => expect(failureText(error, 'Invalid password')).toBe(expected));

  it('converts non-texts', () => expect(errorText(42)).toBe('42'));
});

describe('serverWords', () => {
  it.each([
    [http(409, '{"error":"Username already exists"}'), 'Username already exists'],
    [http(500, '{"error":"  "}'), 'API error 500: {"error":"  "}'],
    [http(502, '<html>Bad gateway</html>'), 'API error 502: <html>Bad gateway</html>'],
    [http(400, '{"message":"x"}'), 'API error 400: {"message":"x"}'],
    ["Request failed: Couldn't connect to server", "Request failed: Couldn't connect to server"],
    ['API error 403: {"error":"Forbidden"}', 'API error 403: {"error":"Forbidden"}'],
  ])('%s reads %j', (error, words) => expect(serverWords(error)).toBe(words));
});

describe('apiErrorStatus', () => {
  it.each([
    [http(403, '{"error":"Forbidden"}'), 403],
    [http(404, ''), 404],
    [http(500, 'line one\nline two'), 500],
    [commandError('Request failed: API error 403: relayed', 'Transport'), null],
    [commandError('Parse error: expected value', 'Parse'), null],
    ['API error 403: a text', null],
    [{ status: 403 }, null],
  ])('%j has the status %s', (error, status) => expect(apiErrorStatus(error)).toBe(status));
});

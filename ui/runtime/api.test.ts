import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiErrorStatus, errorText, failureText, rethrowApiError, serverWords, setSessionExpiredHandler } from './api';

afterEach(() => setSessionExpiredHandler(null));

describe('rethrowApiError', () => {
  it.each([
    ['API error 401: token expired', true],
    ['Request failed: UNAUTHORIZED', true],
    ['API error 403: forbidden', false],
    ['API error 4010', true],
  ])('%j signs out: %s', (error, signsOut) => {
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
    expect(() => rethrowApiError(new Error('API error 401'))).toThrow();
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
    ['API error 409: {"error":"Username already exists"}', 'Username already exists'],
    ['API error 500: {"error":"  "}', 'API error 500: {"error":"  "}'],
    ['API error 502: <html>Bad gateway</html>', 'API error 502: <html>Bad gateway</html>'],
    ['API error 400: {"message":"x"}', 'API error 400: {"message":"x"}'],
    ['Request failed: Couldn\'t connect to server', 'Request failed: Couldn\'t connect to server'],
    [new Error('API error 403: {"error":"Forbidden"}'), 'Forbidden'],
  ])('%s reads %j', (error, words) => expect(serverWords(error)).toBe(words));
});

describe('apiErrorStatus', () => {
  it.each([
    ['API error 403: {"error":"Forbidden"}', 403],
    [new Error('API error 404: '), 404],
    ['API error 500: line one\nline two', 500],
    ['Request failed: API error 403: relayed', null],
    ['Parse error: expected value', null],
    ['API error 40: short', null],
    [{ status: 403 }, null],
  ])('%j has the status %s', (error, status) => expect(apiErrorStatus(error)).toBe(status));
});

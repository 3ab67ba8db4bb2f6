import { describe, expect, it } from 'vitest';
import { commandError } from '../../runtime/testing/fakeBridge';
import { isConnectionFailure, newPasswordProblem } from './LoginScreen';

describe('newPasswordProblem', () => {
  it.each([
    ['12345', '12345', 'Password must be at least 6 characters'],
    ['123456', '123457', 'Passwords do not match'],
    ['12345', '54321', 'Password must be at least 6 characters'],
    ['123456', '123456', null],
    ['      ', '      ', null],
  ])('%j / %j → %j', (password, confirmation, expected) => expect(newPasswordProblem(password, confirmation)).toBe(expected));
});

// A sign-in that never reached the server offers the certificate check; one the
// server answered does not, whatever its text says.
describe('isConnectionFailure', () => {
  it.each([
    [commandError('Server connection error: Could not connect to server', 'Transport'), true],
    [commandError('Server connection error: the server presented no certificate', 'Tls'), true],
    [commandError("Server connection error: the server's answer names another certificate", 'PinMismatch'), true],
    [commandError('Server connection error: no server certificate is pinned', 'MissingPin'), true],
    [commandError('Invalid credentials', 'Failed'), false],
    [commandError('No server connection configured', 'NotConfigured'), false],
    ['Server connection error: a text without a code', false],
  ])('%s → %s', (error, offered) => expect(isConnectionFailure(error)).toBe(offered));
});

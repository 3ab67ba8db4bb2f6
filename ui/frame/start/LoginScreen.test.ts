import { describe, expect, it } from 'vitest';
import { newPasswordProblem } from './LoginScreen';

describe('newPasswordProblem', () => {
  it.each([
    ['12345', '12345', 'Password must be at least 6 characters'],
    ['123456', '123457', 'Passwords do not match'],
    ['12345', '54321', 'Password must be at least 6 characters'],
    ['123456', '123456', null],
    ['      ', '      ', null],
  ])('%j / %j → %j', (password, confirmation, expected) => expect(newPasswordProblem(password, confirmation)).toBe(expected));
});

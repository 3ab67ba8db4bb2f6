import { expect, test } from 'vitest';
import { segment, withQuery } from './query';

test.each([
  [
    '/api/analytics',
    [
      ['period', 'week'],
      ['group', 'Sales Team'],
    ],
    '/api/analytics?period=week&group=Sales+Team',
  ],
  [
    '/api/logs',
    [
      ['page', 2],
      ['search', undefined],
      ['type', null],
      ['per_page', 25],
    ],
    '/api/logs?page=2&per_page=25',
  ],
  ['/api/logs', [['search', 'a&b=c/ü']], '/api/logs?search=a%26b%3Dc%2F%C3%BC'],
  [
    '/api/users',
    [
      ['include_dismissed', true],
      ['q', ''],
    ],
    '/api/users?include_dismissed=true&q=',
  ],
  ['/api/health', [], '/api/health'],
] as const)('%s with %j', (path, params, expected) => {
  expect(withQuery(path, params)).toBe(expected);
});

test('a segment cannot leave its place in the path', () => {
  expect(segment('../admins?x=1#y')).toBe('..%2Fadmins%3Fx%3D1%23y');
});

import { describe, expect, it } from 'vitest';
import { defaultStatuses } from '../permissions';
import { readMe } from './auth';

describe('readMe', () => {
  it('an empty status list leaves the defaults to the caller', () => {
    expect(readMe({ username: 'a', permissions: {}, statuses: [] }).statuses).toBeNull();
    expect(defaultStatuses).toHaveLength(3);
  });
  it.each([null, 'text', 42])('%j reads as nothing', (answer) =>
    expect(readMe(answer)).toEqual({ username: null, permissions: null, statuses: null }),
  );
});

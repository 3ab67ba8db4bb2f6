import { expect, test } from 'vitest';
import { readKeylog } from '../../../runtime/server/keylogs';
import { userOptions } from './keylogModel';

test('user options are the distinct users on screen in order of first appearance', () => {
  const rows = [
    { user_id: 'u2', user_name: 'Bob' },
    { user_id: 'u1', user_name: 'Ann' },
    { user_id: 'u2', user_name: 'Bob' },
  ].map(readKeylog);
  expect(userOptions(rows)).toEqual([
    { value: 'u2', label: 'Bob' },
    { value: 'u1', label: 'Ann' },
  ]);
  expect(userOptions([])).toEqual([]);
});

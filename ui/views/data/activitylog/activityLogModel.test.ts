import { expect, test } from 'vitest';
import { readLog } from '../../../runtime/server/logs';
import { filterLogs, logTone } from './activityLogModel';

const logs = [
  { id: '1', log_type: 'admin', user_name: 'admin', message: 'Admin logged in' },
  { id: '2', log_type: 'error', user_name: 'system', message: 'Disk write failed' },
  { id: '3', log_type: 'connect', user_name: 'Ann', message: 'Agent registered from PC-7 (2.1.0)' },
].map(readLog);

test.each([
  ['all', '', ['1', '2', '3']],
  ['error', '', ['2']],
  ['all', 'ADMIN', ['1']],
  ['all', 'pc-7', ['3']],
  ['all', 'connect', []],
  ['connect', 'disk', []],
])('type %s with search %j keeps %j', (type, search, ids) => {
  expect(filterLogs(logs, type, search).map((log) => log.id)).toEqual(ids);
});

test.each([
  ['error', 'error'],
  ['connect', 'connect'],
  ['security', 'sync'],
  ['', 'sync'],
])('type %j is drawn as %s', (type, tone) => expect(logTone(type)).toBe(tone));

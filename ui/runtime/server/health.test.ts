import { expect, test } from 'vitest';
import { readHealth } from './health';

test.each([
  ['both counts', { online_agents: 6000, total_agents: 10_000 }, { online: 6000, total: 10_000 }],
  ['no counts', {}, undefined],
  ['one count only', { online_agents: 3 }, undefined],
  ['counts as texts', { online_agents: '3', total_agents: '5' }, undefined],
  ['a negative or broken count', { online_agents: -1, total_agents: 2.5 }, undefined],
  ['more online than there are', { online_agents: 6, total_agents: 5 }, undefined],
])('agent counts from %s', (_, counts, agents) => {
  expect(readHealth({ uptime_seconds: 1, version: 'v', status: 'ok', db_connected: true, ...counts }).agents).toEqual(agents);
});

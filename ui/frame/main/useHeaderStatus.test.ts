import { beforeEach, expect, test } from 'vitest';
import { installFakeBridge } from '../../runtime/testing/fakeBridge';
import { loadPresence } from './useHeaderStatus';

const fake = installFakeBridge();
const health = { uptime_seconds: 1, version: 'v', status: 'ok', db_connected: true };
const users = {
  users: [
    { id: 1, system_name: 'a', online: true },
    { id: 2, system_name: 'b', online: false },
  ],
  total: 2,
};

beforeEach(() => {
  fake.answers.clear();
  fake.calls.length = 0;
});

test("the header's online count is health's count of the whole deployment, without the user list", async () => {
  fake.answers.set('/api/health', { ...health, online_agents: 9531, total_agents: 9960 });
  expect(await loadPresence()).toBe(9531);
  expect(fake.calls.map((call) => call.args.endpoint)).toEqual(['/api/health']);
});

test('a server whose health has no counts is counted from the user list', async () => {
  fake.answers.set('/api/health', health);
  fake.answers.set('/api/users?per_page=500', users);
  expect(await loadPresence()).toBe(1);
});

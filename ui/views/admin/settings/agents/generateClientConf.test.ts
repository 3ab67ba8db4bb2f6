import { beforeEach, expect, test } from 'vitest';
import { generateClientConf } from './generateClientConf';

// The desktop host's commands as this flow meets them; every call is recorded in order.
const calls: { name: string; args: Record<string, unknown> }[] = [];
let folder: string | null = null;
let stored: unknown = { server_url: '10.1.2.3', server_port: 9443 };
const answer = async (name: string, args: Record<string, unknown> = {}) => {
  calls.push({ name, args });
  if (name === 'dialog.open') return folder;
  if (name === 'get_connection_info') return stored;
  if (name === 'api_post' || name === 'write_file') return null;
  throw `command ${name} not found`;
};
(globalThis as unknown as { window: Record<string, unknown> }).window = {
  __korvane: { invoke: answer, shell: answer, listen: () => () => undefined },
};

const fields = { url: '192.168.0.9', port: '8000' };

beforeEach(() => {
  calls.length = 0;
});

test("a cancelled folder picker leaves the server's agent key alone and writes nothing", async () => {
  folder = null;
  expect(await generateClientConf(fields, 'Pick')).toBe(false);
  expect(calls.map((call) => call.name)).toEqual(['dialog.open']);
  expect(calls[0].args).toEqual({ title: 'Pick', directory: true });
});

test('a chosen folder gets the file with the key that the server now holds', async () => {
  folder = '/home/it/agents/';
  stored = { server_url: '10.1.2.3', server_port: 9443 };
  expect(await generateClientConf(fields, 'Pick')).toBe(true);
  expect(calls.map((call) => call.name)).toEqual(['dialog.open', 'api_post', 'get_connection_info', 'write_file']);
  const [{ key, value }] = (calls[1].args.body as { settings: { key: string; value: string }[] }).settings;
  expect(key).toBe('client_auth_key');
  expect(value).toMatch(/^[A-HJ-NP-TW-Za-hj-km-np-tw-z2-9]{32}$/);
  expect(calls[3].args).toEqual({
    path: '/home/it/agents/client.conf',
    content: JSON.stringify({ server_url: '10.1.2.3', server_port: 9443, auth_key: value }, null, 2),
  });
});

test("without a stored connection the page's fields give the address", async () => {
  folder = '/srv';
  stored = Promise.reject('no connection');
  await generateClientConf(fields, 'Pick');
  expect(JSON.parse(String(calls[3].args.content))).toMatchObject({ server_url: '192.168.0.9', server_port: 8000 });
});

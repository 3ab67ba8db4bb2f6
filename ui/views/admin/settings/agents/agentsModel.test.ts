import { describe, expect, test } from 'vitest';
import { agentKeyAlphabet, clientConfPath, clientConfText, networkChips, newAgentKey } from './agentsModel';

describe('client.conf', () => {
  test.each([
    {
      name: 'the stored connection wins',
      address: { stored: { server_url: '10.0.0.5', server_port: 9443 }, fieldUrl: '192.168.1.1', fieldPort: '8000' },
      want: { server_url: '10.0.0.5', server_port: 9443 },
    },
    {
      name: 'the page fields stand in for a connection without an address',
      address: { stored: { server_url: '', server_port: 0 }, fieldUrl: ' 192.168.1.1 ', fieldPort: '8000' },
      want: { server_url: '192.168.1.1', server_port: 8000 },
    },
    {
      name: 'nothing known gives the placeholder and 8443',
      address: { stored: null, fieldUrl: '', fieldPort: 'abc' },
      want: { server_url: 'REPLACE_WITH_SERVER_IP', server_port: 8443 },
    },
    { name: 'port 0 gives 8443', address: { stored: null, fieldUrl: 'h', fieldPort: '0' }, want: { server_url: 'h', server_port: 8443 } },
  ])('$name', ({ address, want }) => {
    const text = clientConfText(address, 'KEY');
    expect(text).toBe(JSON.stringify({ ...want, auth_key: 'KEY' }, null, 2));
    expect(Object.keys(JSON.parse(text))).toEqual(['server_url', 'server_port', 'auth_key']);
  });

  test.each([
    ['/home/it/agent', '/home/it/agent/client.conf'],
    ['/home/it/agent/', '/home/it/agent/client.conf'],
  ])('in %s the file is %s', (folder, path) => expect(clientConfPath(folder)).toBe(path));
});

test('the agent key is 32 characters of its alphabet', () => {
  for (let i = 0; i < 50; i++) {
    const key = newAgentKey();
    expect(key).toHaveLength(32);
    expect([...key].every((character) => agentKeyAlphabet.includes(character))).toBe(true);
  }
  expect(agentKeyAlphabet).toHaveLength(50);
});

test.each([
  ['10.0.0.1, 192.168.1.4', ['10.0.0.1', '192.168.1.4']],
  ['10.0.0.1;fe80::1 / 172.16.0.2', ['10.0.0.1', 'fe80::1', '172.16.0.2']],
  ['', []],
  [' , ;', []],
])('server_ip %j shows %j', (serverIp, chips) => expect(networkChips(serverIp)).toEqual(chips));

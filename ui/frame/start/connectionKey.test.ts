import { describe, expect, it } from 'vitest';
import { decodeBase64, decodeConnectionKey } from './connectionKey';

// The keys here are ASCII, so btoa encodes them as the issuer does.
const b64 = (text: string) => btoa(text);
const issued = (json: string) => `KVX-${b64(json)}`;

const full =
  '{"created_at":"2026-03-05T14:07:09+00:00","port":8443,"server_id":"3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b","server_url":"185.123.45.67"}';

describe('decodeConnectionKey', () => {
  it.each([
    ['an issued key', issued(full), { serverUrl: '185.123.45.67', serverPort: 8443 }],
    ['a key without the prefix', b64(full), { serverUrl: '185.123.45.67', serverPort: 8443 }],
    ['a key without port', issued('{"server_url":"10.0.0.5"}'), { serverUrl: '10.0.0.5', serverPort: 8443 }],
    ['port 0', issued('{"port":0,"server_url":"10.0.0.5"}'), { serverUrl: '10.0.0.5', serverPort: 8443 }],
    ['another port', issued('{"port":9443,"server_url":"srv.example"}'), { serverUrl: 'srv.example', serverPort: 9443 }],
    ['the highest port', issued('{"port":65535,"server_url":"h"}'), { serverUrl: 'h', serverPort: 65535 }],
    ['the lowest port', issued('{"port":1,"server_url":"h"}'), { serverUrl: 'h', serverPort: 1 }],
    ['missing padding', issued('{"server_url":"10.0.0.5"}').replace(/=+$/, ''), { serverUrl: '10.0.0.5', serverPort: 8443 }],
    [
      'blanks and line breaks inside',
      `  KVX-${b64(full).replace(/(.{20})/g, '$1\n ')}\n`,
      { serverUrl: '185.123.45.67', serverPort: 8443 },
    ],
  ])('accepts %s', (_, key, expected) => expect(decodeConnectionKey(key)).toEqual(expected));

  it.each([
    ['text that is not Base64', 'KVX-not base64 at all!'],
    ['Base64 that is not JSON', `KVX-${b64('hello world')}`],
    ['JSON that is not an object', `KVX-${b64('[1,2]')}`],
    ['an object without server_url', issued('{"port":8443}')],
    ['an empty server_url', issued('{"server_url":""}')],
    ['a port out of range', issued('{"port":70000,"server_url":"h"}')],
    ['the port just above the range', issued('{"port":65536,"server_url":"h"}')],
    ['a negative port', issued('{"port":-1,"server_url":"h"}')],
    ['a port as text', issued('{"port":"8443","server_url":"h"}')],
    ['an empty key', 'KVX-'],
    ['wrong padding', `${issued('{"server_url":"h"}').replace(/=+$/, '')}===`],
  ])('refuses %s', (_, key) => expect(decodeConnectionKey(key)).toBeNull());
});

describe('decodeBase64', () => {
  it.each([
    ['aGk=', 'hi'],
    ['aGk', 'hi'],
    ['aG k\n', 'hi'],
    ['', ''],
  ])('%j → %j', (text, expected) => expect(new TextDecoder().decode(decodeBase64(text)!)).toBe(expected));

  it.each(['a', 'a$bc', 'aGk=x', 'aGk=='])('%j is refused', (text) => expect(decodeBase64(text)).toBeNull());
});

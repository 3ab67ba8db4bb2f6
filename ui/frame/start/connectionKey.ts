// Reading a connection key: "KVX-" and the standard Base64 of a compact JSON
// object that names the server ("server_url") and its HTTPS port ("port").
import { isRecord } from '../../runtime/records';

export const defaultServerPort = 8443;

export interface ConnectionTarget {
  serverUrl: string;
  serverPort: number;
}

const base64Text = /^[A-Za-z0-9+/]*={0,2}$/;

/** Standard Base64 with blanks and line breaks ignored and missing padding accepted; null when it is not Base64. */
export function decodeBase64(text: string): Uint8Array | null {
  const compact = text.replace(/\s+/g, '');
  if (!base64Text.test(compact)) return null;
  const bare = compact.replace(/=+$/, '');
  if (bare.length % 4 === 1) return null;
  const padded = bare + '='.repeat((4 - (bare.length % 4)) % 4);
  if (compact.length !== bare.length && compact.length !== padded.length) return null;
  const binary = atob(padded);
  return Uint8Array.from(binary, (char) => char.charCodeAt(0));
}

/**
 * The server named by a connection key; null when the key is not one.
 * The "KVX-" prefix is removed once if present; an absent or zero port means 8443.
 */
export function decodeConnectionKey(key: string): ConnectionTarget | null {
  const bytes = decodeBase64(key.replace('KVX-', ''));
  if (!bytes) return null;
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    return null;
  }
  if (!isRecord(value)) return null;
  const { server_url: serverUrl, port } = value;
  if (typeof serverUrl !== 'string' || serverUrl.trim() === '') return null;
  if (port === undefined || port === null || port === 0) return { serverUrl, serverPort: defaultServerPort };
  if (typeof port !== 'number' || !Number.isInteger(port) || port < 1 || port > 65535) return null;
  return { serverUrl, serverPort: port };
}

// The agents section's rules: the agent key, the text and place of "client.conf",
// and the network addresses of an agent row.
import { randomText, type RandomBytes } from '../../../../runtime/randomText';

export const agentKeyAlphabet = 'ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789';
export const agentKeyLength = 32;

export const newAgentKey = (bytes?: RandomBytes): string => randomText(agentKeyAlphabet, agentKeyLength, bytes);

export interface ConfAddress {
  /** The stored connection's address and port, when it has them. */
  stored: { server_url: string; server_port: number } | null;
  /** The page's "Server URL" and "Port" fields. */
  fieldUrl: string;
  fieldPort: string;
}

/** The file's text: two-space JSON with the address, the port and the agent key. */
export function clientConfText({ stored, fieldUrl, fieldPort }: ConfAddress, authKey: string): string {
  const fieldPortNumber = Number.parseInt(fieldPort, 10);
  const server_url = stored?.server_url || fieldUrl.trim() || 'REPLACE_WITH_SERVER_IP';
  const server_port =
    stored?.server_port || (Number.isInteger(fieldPortNumber) && fieldPortNumber > 0 && fieldPortNumber <= 65535 ? fieldPortNumber : 8443);
  return JSON.stringify({ server_url, server_port, auth_key: authKey }, null, 2);
}

/** The file's path in the chosen folder. */
export const clientConfPath = (folder: string): string => `${folder.replace(/\/+$/, '')}/client.conf`;

/** The addresses of `server_ip`, split at ",", ";" and "/". */
export const networkChips = (serverIp: string): string[] =>
  serverIp
    .split(/[,;/]/)
    .map((part) => part.trim())
    .filter((part) => part !== '');

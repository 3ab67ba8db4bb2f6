// Generating "client.conf": a new agent key stored on the server and written, with the
// server's address, into the folder the administrator picks.
import { invokeCommand, invokeShell } from '../../../../runtime/bridge';
import { saveSettings } from '../../../../runtime/server/settings';
import type { Connection } from '../settingsModel';
import { clientConfPath, clientConfText, newAgentKey } from './agentsModel';

/**
 * Asks for the folder first, so that a cancelled picker leaves the server's agent key
 * (and every agent deployed with it) as it was; then stores a new key and writes the
 * file, created readable by its owner only since it holds that key.
 */
export async function generateClientConf(connection: Connection, title: string): Promise<boolean> {
  const folder = await invokeShell('dialog.open', { title, directory: true });
  if (!folder) return false;
  const key = newAgentKey();
  await saveSettings([{ key: 'client_auth_key', value: key }]);
  const stored = await invokeCommand('get_connection_info').catch(() => null);
  const content = clientConfText({ stored, fieldUrl: connection.url, fieldPort: connection.port }, key);
  await invokeCommand('write_file', { path: clientConfPath(folder), content });
  return true;
}

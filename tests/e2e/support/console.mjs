// Steps shared by the tests of the signed-in console.
import { Program } from './program.mjs';
import { RecordingProxy } from './recording_proxy.mjs';
import { ReferenceServer, demoAccounts, signInByCommands } from './reference_server.mjs';
import { waitForScreen } from './screens.mjs';
import { waitFor } from './wait.mjs';

/** Signs in through the native commands and reloads, so the router finds the session. */
export async function openConsole(program, server, account) {
  await signInByCommands(program, server, account);
  await program.execute(() => location.reload());
  await waitForScreen(program, 'main');
}

/**
 * A reference server, a recording proxy in front of it and the console signed in through
 * the proxy, so tests can read the requests; `stop` ends all three.
 */
export async function openProxiedConsole() {
  const started = [];
  const kept = (part) => {
    started.push(part);
    return part;
  };
  const stop = async () => {
    for (const part of [...started].reverse()) await part.stop();
  };
  try {
    const server = kept(await ReferenceServer.start());
    const proxy = kept(await RecordingProxy.start(server));
    const program = kept(await Program.start());
    await openConsole(program, proxy, demoAccounts.admin);
    return { server, proxy, program, stop };
  } catch (error) {
    // Nothing started here outlives a failed start.
    await stop();
    throw error;
  }
}

/** A server answer through the program's own relay; fails the test on an error. */
export const serverGet = (program, endpoint) => program.call('api_get', { endpoint });

/** An API write through the program's own relay; fails the test on an error. */
export const serverPost = (program, endpoint, body) => program.call('api_post', { endpoint, body });

export const listOf = (answer, field) => (Array.isArray(answer) ? answer : answer[field]);

/** Waits until the console's live channel is connected, so pushed messages reach it. */
export function waitForLiveClient(server) {
  return waitFor(async () => (await server.control('GET', '/status')).live_clients > 0, {
    what: 'the console to open its live channel',
  });
}

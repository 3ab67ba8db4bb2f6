// Steps shared by the tests of the signed-in console.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { Program } from './program.mjs';
import { RecordingProxy } from './recording_proxy.mjs';
import { ReferenceServer, demoAccounts, signInByCommands } from './reference_server.mjs';

/** Signs in through the native commands and reloads, so the router finds the session. */
export async function openConsole(program, server, account) {
  await signInByCommands(program, server, account);
  await program.execute(() => location.reload());
  await program.waitFor(() => document.querySelector('[data-testid="screen-main"]') !== null);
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

export async function click(program, css) {
  await program.settle(css);
  await program.session.click(await program.session.findElement(css));
}

/** A server answer through the program's own relay; fails the test on an error. */
export async function serverGet(program, endpoint) {
  const answer = await program.invoke('api_get', { endpoint });
  if (!answer.ok) throw new Error(`${endpoint}: ${answer.error}`);
  return answer.value;
}

export const listOf = (answer, field) => (Array.isArray(answer) ? answer : answer[field]);

/** Waits until the console's live channel is connected, so pushed messages reach it. */
export async function waitForLiveClient(server) {
  for (let i = 0; i < 200; i++) {
    if ((await server.control('GET', '/status')).live_clients > 0) return;
    await delay(100);
  }
  throw new Error('the console never opened its live channel');
}

/** Saves a screenshot when KORVANE_SCREENSHOT_DIR names a folder; tests leave no files otherwise. */
export async function screenshot(program, name) {
  const dir = process.env.KORVANE_SCREENSHOT_DIR;
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  await delay(400); // let colour transitions of a theme switch finish
  await program.screenshot(path.join(dir, `${name}.png`));
}

export const text = (program, css) =>
  program.execute((selector) => document.querySelector(selector)?.textContent ?? null, css);

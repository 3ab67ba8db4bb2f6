// The one way the end-to-end tests wait: a condition asked again and again until
// it holds or the time is up, failing with what was awaited and what was seen last.
import { setTimeout as delay } from 'node:timers/promises';

export const defaultTimeout = 20000;
const interval = 100;

/**
 * Resolves with the first truthy value of `condition` (may be async). An error it
 * throws ends the wait at once. `what` names the awaited event for the failure;
 * `seen` (may be async) describes what was there instead.
 */
export async function waitFor(condition, { what, timeout = defaultTimeout, seen } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) {
      const instead = seen && (await seen());
      const last = instead ? `; seen instead: ${instead}` : '';
      throw new Error(`timed out after ${timeout / 1000} s waiting for ${what ?? condition}${last}`);
    }
    await delay(interval);
  }
}

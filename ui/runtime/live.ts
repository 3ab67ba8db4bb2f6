// Live messages of the server's channel, relayed by the native side as "ws-message".
import { useEffect, useRef } from 'react';
import { invokeCommand, listen } from './bridge';
import { isRecord } from './records';

/** One message of the live channel; views react to its `type`. */
export interface LiveMessage {
  type?: string;
  [field: string]: unknown;
}

/** Opens the live channel; the console works without it, so failures are ignored. */
export function startLiveEvents(): void {
  invokeCommand('connect_websocket').catch(() => undefined);
}

/** Reads one event payload; anything that is not a JSON record gives null. */
export function parseLiveMessage(payload: unknown): LiveMessage | null {
  let value = payload;
  if (typeof payload === 'string') {
    try {
      value = JSON.parse(payload);
    } catch {
      return null;
    }
  }
  return isRecord(value) ? (value as LiveMessage) : null;
}

type LiveHandler = (message: LiveMessage) => void;

// One subscription to the native event serves every handler, so each message is
// read once however many views listen; it is made with the first handler and
// ended with the last.
const handlers = new Set<LiveHandler>();
let unlistenNative: (() => void) | undefined;

function deliver(payload: unknown): void {
  const message = parseLiveMessage(payload);
  if (!message) return;
  for (const handler of [...handlers]) handler(message);
}

/** Calls `handler` with every live message until the returned function is called. */
export function subscribeLive(handler: LiveHandler): () => void {
  handlers.add(handler);
  if (handlers.size === 1) {
    try {
      unlistenNative = listen<unknown>('ws-message', deliver);
    } catch {
      // Without the desktop host there are no live messages.
    }
  }
  return () => {
    if (!handlers.delete(handler) || handlers.size > 0) return;
    unlistenNative?.();
    unlistenNative = undefined;
  };
}

/**
 * Calls handler with every live message while the calling component is shown; with
 * `types`, only with the messages of those types, and with no subscription at all
 * when the set is empty.
 */
export function useLiveMessages(handler: LiveHandler, types?: ReadonlySet<string>): void {
  const latest = useRef(handler);
  latest.current = handler;
  const listening = types === undefined || types.size > 0;
  const latestTypes = useRef(types);
  latestTypes.current = types;
  useEffect(() => {
    if (!listening) return undefined;
    return subscribeLive((message) => {
      const wanted = latestTypes.current;
      if (wanted === undefined || (typeof message.type === 'string' && wanted.has(message.type))) latest.current(message);
    });
  }, [listening]);
}

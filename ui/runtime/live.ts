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

/** Calls handler with every live message while the calling component is shown. */
export function useLiveMessages(handler: (message: LiveMessage) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    let unlisten: (() => void) | undefined;
    try {
      unlisten = listen<unknown>('ws-message', (payload) => {
        const message = parseLiveMessage(payload);
        if (message) latest.current(message);
      });
    } catch {
      // Without the desktop host there are no live messages.
    }
    return () => unlisten?.();
  }, []);
}

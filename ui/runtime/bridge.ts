// The page side of the native bridge. The window host injects
// window.__korvane before any script of the page runs.
import type { CommandName, CommandParams, CommandResult, ShellName, ShellOperations, ShellParams } from './commands';

export type Unlisten = () => void;

interface NativeBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  shell(name: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): Unlisten;
  data(endpoint: string): Promise<unknown>;
}

declare global {
  interface Window {
    __korvane?: NativeBridge;
  }
}

const outsideShell = 'Korvane X Admin must run inside its own window';

let bridge: NativeBridge | undefined;

/** The bridge, looked up once on first use and reused. */
function nativeBridge(): NativeBridge {
  bridge ??= window.__korvane;
  if (!bridge) throw outsideShell;
  return bridge;
}

/** True when the page runs inside the desktop window host. */
export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && window.__korvane !== undefined;
}

function call(kind: 'invoke' | 'shell', name: string, args: unknown): Promise<unknown> {
  try {
    return nativeBridge()[kind](name, (args ?? {}) as Record<string, unknown>);
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Calls a native command; rejects with a `CommandFailure` (see api.ts): the error text with its code. */
export function invokeCommand<K extends CommandName>(name: K, ...args: CommandParams<K>): Promise<CommandResult<K>> {
  return call('invoke', name, args[0]) as Promise<CommandResult<K>>;
}

/**
 * A server answer read as bytes from the window host's data path rather than through the
 * command bridge, for answers too large to cross it: the same value and the same
 * `CommandFailure` as `invokeCommand('api_get', { endpoint })`.
 */
export function fetchData(endpoint: string): Promise<unknown> {
  try {
    return nativeBridge().data(endpoint);
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Calls a window-host operation (window buttons, dialogs, process). */
export function invokeShell<K extends ShellName>(name: K, ...args: ShellParams<K>): Promise<ShellOperations[K]['result']> {
  return call('shell', name, args[0]) as Promise<ShellOperations[K]['result']>;
}

/** Subscribes to a native event; returns the unsubscribe function. */
export function listen<T = unknown>(event: string, callback: (payload: T) => void): Unlisten {
  return nativeBridge().listen(event, callback as (payload: unknown) => void);
}

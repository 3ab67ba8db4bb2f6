// The page side of the native bridge. The window host injects
// window.__korvane before any script of the page runs.

export type Unlisten = () => void;

interface NativeBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  shell(name: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): Unlisten;
}

declare global {
  interface Window {
    __korvane?: NativeBridge;
  }
}

function nativeBridge(): NativeBridge {
  const bridge = window.__korvane;
  if (!bridge) throw 'Korvane X Admin must run inside its own window';
  return bridge;
}

/** Calls a native command; rejects with the command's error text. */
export function invokeCommand<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return nativeBridge().invoke(name, args) as Promise<T>;
}

/** Calls a window-host operation (window buttons, dialogs, process). */
export function invokeShell<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return nativeBridge().shell(name, args) as Promise<T>;
}

/** Subscribes to a native event; returns the unsubscribe function. */
export function listen<T = unknown>(event: string, callback: (payload: T) => void): Unlisten {
  return nativeBridge().listen(event, callback as (payload: unknown) => void);
}

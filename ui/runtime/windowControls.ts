// Window operations for the UI's own title bars. Outside the desktop host they do nothing.
import { invokeShell, isDesktopShell } from './bridge';

type WindowOperation = 'window.minimize' | 'window.toggleMaximize' | 'window.close';

export function windowAction(operation: WindowOperation): void {
  if (isDesktopShell()) invokeShell(operation).catch(() => undefined);
}

// A change sent to the server from a view. The view shows the change at once; when
// the server refuses it, the refusal is shown in the server's own words and the
// view reloads, so that it shows what the server holds rather than the refused guess.
import { errorText } from '../api';
import { notify } from '../controls/notices';
import type { ServerData } from './serverData';

export const refusalNoticeMs = 6000;

/**
 * Sends the change through the view's data (`send`), so that no load answered from
 * before it replaces it. Resolves true when the server took the change, false (after
 * reporting it) when not.
 */
export function sendChange(
  call: () => Promise<unknown>,
  { logPrefix, reload, send }: { logPrefix: string } & Pick<ServerData<unknown>, 'reload' | 'send'>,
): Promise<boolean> {
  return send(call).then(
    () => true,
    (error: unknown) => {
      console.error(logPrefix, error);
      notify({ kind: 'error', text: errorText(error), lifetimeMs: refusalNoticeMs });
      reload();
      return false;
    },
  );
}

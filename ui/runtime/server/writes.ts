// A change sent to the server from a view. The view shows the change at once; when
// the server refuses it, the refusal is shown in the server's own words and the
// view reloads, so that it shows what the server holds rather than the refused guess.
import { errorText } from '../api';
import { notify } from '../controls/notices';

export const refusalNoticeMs = 6000;

/** Resolves true when the server took the change, false (after reporting it) when not. */
export function sendChange(call: () => Promise<unknown>, { logPrefix, reload }: { logPrefix: string; reload: () => void }): Promise<boolean> {
  return Promise.resolve()
    .then(call)
    .then(
      () => true,
      (error: unknown) => {
        console.error(logPrefix, error);
        notify({ kind: 'error', text: errorText(error), lifetimeMs: refusalNoticeMs });
        reload();
        return false;
      },
    );
}

// States of the console's update notice and how the updater's progress events move them.
import { isRecord } from '../../views/serverLists';

export type UpdateState =
  | { phase: 'idle' }
  | { phase: 'available'; version: string }
  | { phase: 'installing'; downloaded: number; total: number | null }
  | { phase: 'error'; message: string };

/** The version of an offered update, or null when the check offered none. */
export function offeredVersion(answer: unknown): string | null {
  if (!isRecord(answer)) return null;
  const { version } = answer;
  return typeof version === 'string' && version !== '' ? version : null;
}

const count = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) && value >= 0 ? value : null;

/** Applies one "updater-progress" payload to an installation in progress; others are left alone. */
export function applyProgress(state: UpdateState, payload: unknown): UpdateState {
  if (state.phase !== 'installing' || !isRecord(payload)) return state;
  const data = isRecord(payload.data) ? payload.data : {};
  if (payload.event === 'Started') {
    const total = count(data.contentLength);
    return { ...state, total: total !== null && total > 0 ? total : null };
  }
  if (payload.event === 'Progress') {
    return { ...state, downloaded: state.downloaded + (count(data.chunkLength) ?? 0) };
  }
  return state;
}

/** The installing label: with a percentage once the total size is known. */
export function installingLabel(state: Extract<UpdateState, { phase: 'installing' }>): string {
  if (state.total === null) return 'Installing…';
  const percent = Math.min(100, Math.round((state.downloaded / state.total) * 100));
  return `Installing — ${percent}%`;
}

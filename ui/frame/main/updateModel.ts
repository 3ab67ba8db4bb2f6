// States of the console's update notice and how the updater's progress events move them.
import { isRecord } from '../../runtime/records';

export type UpdateState =
  | { phase: 'idle' }
  | { phase: 'available'; version: string; package: string | null }
  | { phase: 'installing'; downloaded: number; total: number | null }
  | { phase: 'error'; message: string };

/** The version of an offered update, or null when the check offered none. */
export function offeredVersion(answer: unknown): string | null {
  if (!isRecord(answer)) return null;
  const { version } = answer;
  return typeof version === 'string' && version !== '' ? version : null;
}

// A Debian package name: lower-case letters, digits and + - . (it is shown in a command).
const PACKAGE_NAME = /^[a-z0-9][a-z0-9+.-]{1,99}$/;

/**
 * The system package that installed the console, as an offered update names it: the update
 * then comes through that package. Null when the console updates itself.
 */
export function updatePackage(answer: unknown): string | null {
  if (!isRecord(answer)) return null;
  const name = answer.package;
  return typeof name === 'string' && PACKAGE_NAME.test(name) ? name : null;
}

const count = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) && value >= 0 ? value : null);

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

/** The window host's updater and process services, as the install sequence uses them. */
export interface UpdaterShell {
  check(): Promise<unknown>;
  downloadAndInstall(): Promise<unknown>;
  restart(): Promise<unknown>;
  onProgress(listener: (payload: unknown) => void): () => void;
}

/**
 * "Install & restart": asks for the update again, installs it while passing on
 * progress, then relaunches. Resolves false when no update is offered any more or
 * it comes through a system package; a failure of any stage rejects with that stage's error.
 */
export async function installUpdate(shell: UpdaterShell, progress: (payload: unknown) => void): Promise<boolean> {
  const offer = await shell.check();
  if (!offeredVersion(offer) || updatePackage(offer)) return false;
  const stop = shell.onProgress(progress);
  try {
    await shell.downloadAndInstall();
  } finally {
    stop();
  }
  await shell.restart();
  return true;
}

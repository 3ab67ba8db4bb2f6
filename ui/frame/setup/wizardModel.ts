// The setup wizard's rules, kept apart from its drawing.
import type { InstallProgress, ServerValidation, SshTarget } from '../../runtime/commands';
import { isRecord } from '../../runtime/records';

export type AuthMode = 'key' | 'password';

export interface SshForm {
  host: string;
  port: string;
  username: string;
  password: string;
  authMode: AuthMode;
  privateKey: string;
}

export const initialForm: SshForm = { host: '', port: '22', username: 'root', password: '', authMode: 'key', privateKey: '' };

/** The port text read by the leading-digits rule; null when it starts with no number. */
export function parsePortText(text: string): number | null {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? null : value;
}

/** The credential of the current mode. */
export function credential(form: SshForm): string {
  return form.authMode === 'password' ? form.password : form.privateKey;
}

/** The arguments of the three SSH commands: only the current mode's credential is sent. */
export function sshTarget(form: SshForm): SshTarget {
  return {
    host: form.host,
    port: parsePortText(form.port),
    username: form.username,
    password: form.authMode === 'password' ? form.password : '',
    privateKey: form.authMode === 'key' ? form.privateKey : '',
  };
}

export function canTest(form: SshForm, checking: boolean): boolean {
  return !checking && form.host !== '' && credential(form) !== '';
}

export function canInstall(form: SshForm, validation: ServerValidation | null): boolean {
  return form.host !== '' && credential(form) !== '' && (validation === null || validation.all_ok);
}

/** One log line per progress event: "[step/total] label", then ": log" when there is one. */
export function progressLine(event: InstallProgress): string {
  const head = `[${event.step}/${event.total}] ${event.label}`;
  return event.log ? `${head}: ${event.log}` : head;
}

/** Share of the run done, 0 to 1. */
export function progressShare(event: InstallProgress): number {
  return event.total > 0 ? Math.min(Math.max(event.step / event.total, 0), 1) : 0;
}

export interface ValidationRow {
  id: 'os' | 'arch' | 'cpu' | 'ram' | 'disk';
  label: string;
  ok: boolean;
  value: string;
  /** Shown when the row fails. */
  minimum?: string;
  /** Shown at the row's end when it passes. */
  warning?: string;
}

export function validationRows(v: ServerValidation): ValidationRow[] {
  return [
    { id: 'os', label: 'OS', ok: v.os_ok, value: v.os_name, minimum: 'Need Debian 12 / Ubuntu 22.04+' },
    { id: 'arch', label: 'Arch', ok: v.arch_ok, value: v.arch },
    { id: 'cpu', label: 'CPU', ok: v.cpu_ok, value: `${v.cpu_cores} cores`, minimum: 'Min: 2 cores' },
    {
      id: 'ram',
      label: 'RAM',
      ok: v.ram_ok,
      value: `${v.ram_mb} MB`,
      minimum: 'Min: 2 GB',
      warning: v.ram_ok && v.needs_swap ? 'Swap will be created' : undefined,
    },
    { id: 'disk', label: 'Disk', ok: v.disk_ok, value: `${v.disk_gb} GB free`, minimum: 'Min: 20 GB' },
  ];
}

/** What the form shows after a run failed: the failing event's label and detail, or the command's failure. */
export interface InstallFailure {
  title: string;
  detail: string;
}

export interface InstallRun {
  installing: boolean;
  progress: InstallProgress | null;
  logLines: string[];
  complete: boolean;
  connectionKey: string;
  adminPassword: string;
  failure: InstallFailure | null;
}

export const idleRun: InstallRun = {
  installing: false,
  progress: null,
  logLines: [],
  complete: false,
  connectionKey: '',
  adminPassword: '',
  failure: null,
};

export type RunAction =
  { type: 'start' } | { type: 'event'; event: InstallProgress } | { type: 'startFailed'; error: string } | { type: 'dismissFailure' };

export function runReducer(run: InstallRun, action: RunAction): InstallRun {
  switch (action.type) {
    case 'start':
      return { ...idleRun, installing: true };
    case 'event': {
      const { event } = action;
      const next = { ...run, progress: event, logLines: [...run.logLines, progressLine(event)] };
      if (event.done && !event.error) {
        return { ...next, complete: true, connectionKey: event.connection_key, adminPassword: event.admin_password };
      }
      if (event.error) return { ...next, installing: false, failure: { title: event.label, detail: event.log } };
      return next;
    }
    case 'startFailed':
      return {
        ...run,
        installing: false,
        logLines: [...run.logLines, `ERROR: ${action.error}`],
        failure: { title: 'Installation could not start', detail: action.error },
      };
    case 'dismissFailure':
      return { ...run, failure: null };
  }
}

/** Which of the three views is shown. */
export function wizardView(run: InstallRun): 'form' | 'progress' | 'complete' {
  if (run.complete) return 'complete';
  return run.installing ? 'progress' : 'form';
}

/** Reads an "install-progress" payload; fields of the wrong type take neutral values. */
export function readInstallProgress(payload: unknown): InstallProgress | null {
  if (!isRecord(payload)) return null;
  const p = payload;
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    step: num(p.step),
    total: num(p.total),
    label: text(p.label),
    log: text(p.log),
    done: p.done === true,
    error: p.error === true,
    connection_key: text(p.connection_key),
    admin_password: text(p.admin_password),
  };
}

import { describe, expect, it } from 'vitest';
import type { InstallProgress, ServerValidation } from '../../runtime/commands';
import {
  canInstall,
  canTest,
  idleRun,
  initialForm,
  parsePortText,
  progressLine,
  readInstallProgress,
  runReducer,
  sshTarget,
  validationRows,
  wizardView,
  type RunAction,
  type SshForm,
} from './wizardModel';

const form = (changes: Partial<SshForm>): SshForm => ({ ...initialForm, host: '10.0.0.2', ...changes });

const event = (changes: Partial<InstallProgress>): InstallProgress => ({
  step: 3,
  total: 12,
  label: 'Installing PostgreSQL',
  log: '',
  done: false,
  error: false,
  connection_key: '',
  admin_password: '',
  ...changes,
});

const validation = (changes: Partial<ServerValidation> = {}): ServerValidation => ({
  os_name: 'Debian GNU/Linux 12 (bookworm)',
  os_ok: true,
  arch: 'x86_64',
  arch_ok: true,
  cpu_cores: 4,
  cpu_ok: true,
  ram_mb: 3900,
  ram_ok: true,
  disk_gb: 40,
  disk_ok: true,
  swap_mb: 0,
  needs_swap: true,
  all_ok: true,
  ...changes,
});

describe('parsePortText', () => {
  it.each([
    ['22', 22],
    ['2222abc', 2222],
    [' 2200', 2200],
    ['', null],
    ['abc', null],
    ['-5', -5],
  ])('%j → %j', (text, port) => expect(parsePortText(text)).toBe(port));
});

describe('sshTarget', () => {
  it('sends only the current mode credential', () => {
    const both = { password: 'secret', privateKey: '/root/.ssh/id_ed25519' };
    expect(sshTarget(form({ ...both, authMode: 'key' }))).toEqual({
      host: '10.0.0.2',
      port: 22,
      username: 'root',
      password: '',
      privateKey: '/root/.ssh/id_ed25519',
    });
    expect(sshTarget(form({ ...both, authMode: 'password' }))).toMatchObject({ password: 'secret', privateKey: '' });
  });

  it('the port text without digits gives no number', () => {
    expect(sshTarget(form({ port: '' })).port).toBeNull();
  });
});

describe('button rules', () => {
  it.each([
    ['ready in key mode', form({ privateKey: 'k' }), false, true],
    ['no host', form({ host: '', privateKey: 'k' }), false, false],
    ['no key in key mode', form({ password: 'p' }), false, false],
    ['password mode needs the password', form({ authMode: 'password', privateKey: 'k' }), false, false],
    ['while checking', form({ privateKey: 'k' }), true, false],
  ])('Test Connection: %s', (_, f, checking, enabled) => expect(canTest(f, checking)).toBe(enabled));

  it.each([
    ['without a test', form({ privateKey: 'k' }), null, true],
    ['after a passing test', form({ privateKey: 'k' }), validation(), true],
    ['after a failing verdict', form({ privateKey: 'k' }), validation({ all_ok: false }), false],
    ['without the credential', form({}), null, false],
  ])('Install Server: %s', (_, f, verdict, enabled) => expect(canInstall(f, verdict)).toBe(enabled));
});

describe('progressLine', () => {
  it.each([
    [event({}), '[3/12] Installing PostgreSQL'],
    [event({ log: 'apt-get install ok' }), '[3/12] Installing PostgreSQL: apt-get install ok'],
  ])('%#', (e, line) => expect(progressLine(e)).toBe(line));
});

describe('runReducer', () => {
  const play = (...actions: RunAction[]) => actions.reduce(runReducer, idleRun);

  it('collects the log while running', () => {
    const run = play(
      { type: 'start' },
      { type: 'event', event: event({ step: 1, label: 'Connecting' }) },
      { type: 'event', event: event({ log: 'ok' }) },
    );
    expect(run.logLines).toEqual(['[1/12] Connecting', '[3/12] Installing PostgreSQL: ok']);
    expect(run.progress?.step).toBe(3);
    expect(wizardView(run)).toBe('progress');
  });

  it('the final success event shows the completion although installing stays set', () => {
    const run = play(
      { type: 'start' },
      { type: 'event', event: event({ step: 12, done: true, connection_key: 'KVX-abc', admin_password: 'pw' }) },
    );
    expect(run).toMatchObject({ installing: true, complete: true, connectionKey: 'KVX-abc', adminPassword: 'pw' });
    expect(wizardView(run)).toBe('complete');
  });

  it('a failure event returns to the form and keeps its label, detail and the log', () => {
    const run = play(
      { type: 'start' },
      { type: 'event', event: event({ step: 1, label: 'Connecting' }) },
      { type: 'event', event: event({ step: 5, label: 'Database setup failed', log: 'CMD: psql\nERR: denied', done: true, error: true }) },
    );
    expect(wizardView(run)).toBe('form');
    expect(run.failure).toEqual({ title: 'Database setup failed', detail: 'CMD: psql\nERR: denied' });
    expect(run.logLines).toHaveLength(2);
    expect(run.complete).toBe(false);
  });

  it('a refused start logs the error line', () => {
    const run = play({ type: 'start' }, { type: 'startFailed', error: 'manifest verification failed: bad signature' });
    expect(run.logLines).toEqual(['ERROR: manifest verification failed: bad signature']);
    expect(run.failure?.detail).toBe('manifest verification failed: bad signature');
    expect(wizardView(run)).toBe('form');
  });

  it('a new run starts clean', () => {
    const run = play({ type: 'start' }, { type: 'startFailed', error: 'x' }, { type: 'start' });
    expect(run).toEqual({ ...idleRun, installing: true });
  });
});

describe('validationRows', () => {
  it('shows values, minimums of failed rows and the swap warning', () => {
    const rows = validationRows(validation({ cpu_cores: 1, cpu_ok: false, all_ok: false }));
    expect(rows.map((row) => [row.label, row.ok, row.value])).toEqual([
      ['OS', true, 'Debian GNU/Linux 12 (bookworm)'],
      ['Arch', true, 'x86_64'],
      ['CPU', false, '1 cores'],
      ['RAM', true, '3900 MB'],
      ['Disk', true, '40 GB free'],
    ]);
    expect(rows[2].minimum).toBe('Min: 2 cores');
    expect(rows[3].warning).toBe('Swap will be created');
  });

  it('no swap warning on a failed RAM row', () => {
    expect(validationRows(validation({ ram_ok: false, ram_mb: 1024 }))[3].warning).toBeUndefined();
  });
});

describe('readInstallProgress', () => {
  it('reads a payload and neutralises wrong types', () => {
    expect(readInstallProgress({ step: 2, total: 12, label: 'x', log: 5, done: 'yes' })).toEqual(
      event({ step: 2, label: 'x', log: '', done: false }),
    );
    expect(readInstallProgress('text')).toBeNull();
  });
});

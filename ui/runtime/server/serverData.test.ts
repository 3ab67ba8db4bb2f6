import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { commandError } from '../testing/fakeBridge';
import { createServerData, PartialLoadError, type ServerDataSnapshot } from './serverData';

const httpFailure = (status: number, body: string) => commandError(`API error ${status}: ${body}`, 'Http', { status, body });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** Loads that the test answers one by one, in any order. */
function scriptedLoads() {
  const pending: { resolve: (value: string) => void; reject: (error: unknown) => void }[] = [];
  const load = vi.fn(() => new Promise<string>((resolve, reject) => pending.push({ resolve, reject })));
  return { load, pending };
}

function setup(options: { reloadOn?: string[] } = {}) {
  const { load, pending } = scriptedLoads();
  const seen: ServerDataSnapshot<string>[] = [];
  const data = createServerData({
    load,
    initial: 'none',
    reloadOn: new Set(options.reloadOn ?? []),
    debounceMs: 1000,
    onChange: (snapshot) => seen.push(snapshot),
  });
  const settle = () => vi.advanceTimersByTimeAsync(0);
  return { data, load, pending, seen, settle };
}

describe('answers', () => {
  test('an answer equal to the one on show keeps its objects', async () => {
    const answers = [{ rows: [{ id: 1 }, { id: 2 }] }, { rows: [{ id: 1 }, { id: 2 }] }, { rows: [{ id: 1 }, { id: 3 }] }];
    const data = createServerData({
      load: async () => answers.shift()!,
      initial: { rows: [] as { id: number }[] },
      onChange: () => undefined,
    });
    const settle = () => vi.advanceTimersByTimeAsync(0);
    data.reload();
    await settle();
    const first = data.snapshot().data;
    data.reload();
    await settle();
    expect(data.snapshot()).toMatchObject({ state: 'ready', loads: 2, pending: false });
    expect(data.snapshot().data).toBe(first);
    data.reload();
    await settle();
    expect(data.snapshot().data.rows[0]).toBe(first.rows[0]);
    expect(data.snapshot().data.rows[1]).toEqual({ id: 3 });
  });

  test('only the latest request is applied, whatever order the answers come in', async () => {
    const { data, pending, settle } = setup();
    data.reload();
    data.reload();
    await settle();
    pending[1].resolve('new');
    await settle();
    pending[0].resolve('old');
    await settle();
    expect(data.snapshot()).toMatchObject({ data: 'new', state: 'ready', loads: 2 });
  });

  test.each([
    [
      'a failure keeps the data on show and reports its text',
      'Request failed: connection refused',
      'first',
      'Request failed: connection refused',
    ],
    [
      'a load that failed in part shows what did arrive and reports the failure',
      new PartialLoadError('half', 'API error 500: policies'),
      'half',
      'API error 500: policies',
    ],
    [
      "a refusal in the server's own words is reported in them",
      httpFailure(403, '{"error":"You do not have permission for this action"}'),
      'first',
      'You do not have permission for this action',
    ],
    [
      "a part refused in the server's own words is reported in them",
      new PartialLoadError('half', httpFailure(403, '{"error":"Forbidden"}')),
      'half',
      'Forbidden',
    ],
  ])('%s', async (_, failure, shown, error) => {
    const { data, pending, settle } = setup();
    data.reload();
    await settle();
    pending[0].resolve('first');
    await settle();
    data.reload();
    await settle();
    pending[1].reject(failure);
    await settle();
    expect(data.snapshot()).toMatchObject({ data: shown, state: 'failed', error });
  });

  test('a part that arrives while a change is being sent is set aside like a full answer', async () => {
    const { data, pending, settle } = setup();
    let finishSend = () => undefined as void;
    void data.send(() => new Promise<void>((resolve) => (finishSend = resolve)));
    data.reload();
    await settle();
    pending[0].reject(new PartialLoadError('before the change', 'API error 500: policies'));
    await settle();
    expect(data.snapshot()).toMatchObject({ data: 'none', state: 'failed' });
    finishSend();
    await settle();
  });

  test('a stale failure does not mark a newer answer as failed', async () => {
    const { data, pending, settle } = setup();
    data.reload();
    data.reload();
    await settle();
    pending[1].resolve('new');
    await settle();
    pending[0].reject('late failure');
    await settle();
    expect(data.snapshot()).toMatchObject({ data: 'new', state: 'ready', error: null });
  });

  test('a local change supersedes loads already under way', async () => {
    const { data, pending, settle } = setup();
    data.reload();
    await settle();
    data.update(() => 'cleared');
    expect(data.snapshot().pending).toBe(false);
    pending[0].resolve('from before the change');
    await settle();
    expect(data.snapshot().data).toBe('cleared');
  });

  // A change the server takes after a load has read, or before a load that overtook it,
  // must not be undone by that load's answer: such answers are set aside and the data
  // is loaded again once no change is under way.
  test.each([
    ['a load under way when the change is sent', 'before'],
    ['a load started while the change is sent (a save that reloads)', 'during'],
  ])('%s answers from before the change: it is made again after it', async (_, loadStarts) => {
    const { data, pending, settle, load } = setup();
    if (loadStarts === 'before') data.reload();
    let taken!: () => void;
    data.update(() => 'mine');
    const sent = data.send(() => new Promise<void>((resolve) => (taken = resolve)));
    if (loadStarts === 'during') data.reload();
    await settle();
    for (const load of pending) load.resolve('from before the change');
    await settle();
    expect(data.snapshot().data).toBe('mine');
    const loadsBefore = load.mock.calls.length;
    taken();
    await sent;
    await settle();
    expect(load.mock.calls.length).toBe(loadsBefore + 1);
    pending.at(-1)!.resolve('after the change');
    await settle();
    expect(data.snapshot()).toMatchObject({ data: 'after the change', state: 'ready', pending: false });
  });

  test('a load started while a change was sent and answered after it loads once more', async () => {
    const { data, pending, settle, load } = setup();
    let taken!: () => void;
    const sent = data.send(() => new Promise<void>((resolve) => (taken = resolve)));
    data.reload();
    await settle();
    taken();
    await sent;
    pending[0].resolve('maybe from before the change');
    await settle();
    expect(load).toHaveBeenCalledTimes(2);
    pending[1].resolve('after the change');
    await settle();
    expect(data.snapshot().data).toBe('after the change');
  });

  test('pending lasts from the start of the latest load to its answer, success or failure', async () => {
    const { data, pending, settle } = setup();
    expect(data.snapshot().pending).toBe(false);
    data.reload();
    data.reload();
    await settle();
    expect(data.snapshot().pending).toBe(true);
    pending[0].resolve('stale');
    await settle();
    expect(data.snapshot().pending).toBe(true);
    pending[1].reject('Request failed: timeout');
    await settle();
    expect(data.snapshot()).toMatchObject({ data: 'none', pending: false });
  });

  test('nothing is applied or loaded once stopped', async () => {
    const { data, load, pending, seen, settle } = setup({ reloadOn: ['new_alert'] });
    data.reload();
    await settle();
    data.notify('new_alert');
    data.stop();
    const published = seen.length;
    pending[0].resolve('late');
    await vi.advanceTimersByTimeAsync(5000);
    data.reload();
    expect(seen).toHaveLength(published);
    expect(load).toHaveBeenCalledTimes(1);
  });
});

describe('live reloads', () => {
  test('a burst of chosen messages reloads once, a second after the last', async () => {
    const { data, load, settle } = setup({ reloadOn: ['user_online', 'new_alert'] });
    for (const type of ['user_online', 'new_alert', 'user_online']) {
      data.notify(type);
      expect(data.snapshot().scheduled).toBe(true);
      await vi.advanceTimersByTimeAsync(300);
    }
    await vi.advanceTimersByTimeAsync(699);
    expect(load).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(data.snapshot()).toMatchObject({ scheduled: false, pending: true });
    await settle();
    expect(load).toHaveBeenCalledTimes(1);
  });

  test.each([['heartbeat'], [undefined], [42]])('message type %j does not reload', async (type) => {
    const { data, load } = setup({ reloadOn: ['user_online'] });
    data.notify(type);
    expect(data.snapshot().scheduled).toBe(false);
    await vi.advanceTimersByTimeAsync(1000);
    // A chosen type afterwards is the sentinel: its reload must be the only one.
    data.notify('user_online');
    await vi.advanceTimersByTimeAsync(1000);
    expect(load).toHaveBeenCalledTimes(1);
  });
});

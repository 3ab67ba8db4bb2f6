// The data hook of the views: `createServerData`'s rules bound to a component.
import { useEffect, useState, type DependencyList } from 'react';
import { useLiveMessages } from '../live';
import { createServerData, type ServerDataOptions, type ServerDataSnapshot } from './serverData';

/** A view that reloads on no live message does not listen to the channel. */
const noTypes: ReadonlySet<string> = new Set();

export interface ServerDataView<T> extends ServerDataSnapshot<T> {
  reload: () => void;
  update: (change: (data: T) => T) => void;
  send: <R>(call: () => Promise<R>) => Promise<R>;
}

/**
 * Loads with `load` when the component appears and again whenever `deps` change;
 * `load` may read the component's current filters, as the latest one is used.
 */
export function useServerData<T>(
  load: () => Promise<T>,
  deps: DependencyList,
  options: Omit<ServerDataOptions<T>, 'load' | 'onChange'>,
): ServerDataView<T> {
  const [latestLoad] = useState(() => ({ current: load }));
  latestLoad.current = load;
  const [snapshot, setSnapshot] = useState<ServerDataSnapshot<T>>(() => ({
    data: options.initial,
    state: 'loading',
    error: null,
    loads: 0,
    pending: true,
    scheduled: false,
  }));
  const [data] = useState(() => createServerData({ ...options, load: () => latestLoad.current(), onChange: setSnapshot }));

  useEffect(() => {
    data.start();
    return data.stop;
  }, [data]);

  // eslint-disable-next-line react-hooks/exhaustive-deps -- the caller's deps are what its load reads.
  useEffect(data.reload, deps);

  useLiveMessages((message) => data.notify(message.type), options.reloadOn ?? noTypes);

  return { ...snapshot, reload: data.reload, update: data.update, send: data.send };
}

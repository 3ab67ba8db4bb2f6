import { lazy, type ComponentType } from 'react';

/**
 * A component exported by name from a module in a chunk of its own, loaded when
 * it is first drawn (inside a Suspense), so the first screen does not wait for it.
 */
export function lazyNamed<Props extends object, Name extends string>(load: () => Promise<Record<Name, ComponentType<Props>>>, name: Name) {
  return lazy(() => load().then((module) => ({ default: module[name] })));
}

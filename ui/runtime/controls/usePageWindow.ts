// A window over a long list of fixed-height items laid out in the scrolling page
// (cards in a responsive grid, or table rows): measures where the list sits in
// the boxes that scroll it and draws only the rows seen, redrawing only when they,
// or the list's width, change. A short list is drawn whole. The item holding the
// keyboard focus (also while a dialog opened from it has it), and one the caller
// keeps (being edited), stay drawn while scrolled away, so focus and an edit's
// text survive scrolling.
import { useLayoutEffect, useRef, useState, type FocusEvent } from 'react';
import { drawnIndexes, rowRange, type RowRange } from './pageWindow';

export interface PageWindowOptions {
  /** The items in the list. */
  count: number;
  /** The distance from one row of items to the next. */
  pitch: number;
  /** Items side by side in a row of a list this wide; one when not given. */
  columnsFor?: (width: number) => number;
  /** A list this long or shorter is drawn whole. */
  drawWholeUpTo: number;
  /** The key of item `index`, which its element carries in `keyAttribute`. */
  keyOf: (index: number) => string;
  keyAttribute: string;
  /** An item drawn wherever the list is scrolled, or null. */
  keep?: string | null;
  overscan?: number;
}

export interface PageWindow {
  /** The callback ref of the element that holds the items. */
  listRef: (element: HTMLElement | null) => void;
  /** The items to draw, in order. */
  indexes: number[];
  /** Items side by side. */
  columns: number;
  /** Focus handlers for the list's element. */
  focusEvents: { onFocus: (event: FocusEvent) => void; onBlur: (event: FocusEvent) => void };
}

/** Every ancestor that scrolls vertically, nearest first. */
function scrollersOf(element: HTMLElement): HTMLElement[] {
  const scrollers: HTMLElement[] = [];
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') scrollers.push(node);
  }
  return scrollers;
}

/** What the window and every scroller show of the list: where that starts within the list, and its height. */
function visibleBand(list: HTMLElement, scrollers: readonly HTMLElement[]): { top: number; height: number } {
  let from = 0;
  let to = window.innerHeight;
  for (const scroller of scrollers) {
    const top = scroller.getBoundingClientRect().top + scroller.clientTop;
    from = Math.max(from, top);
    to = Math.min(to, top + scroller.clientHeight);
  }
  return { top: from - list.getBoundingClientRect().top, height: Math.max(0, to - from) };
}

export function usePageWindow(options: PageWindowOptions): PageWindow {
  const { count, columnsFor = () => 1, drawWholeUpTo, keyOf, keyAttribute, keep = null, overscan = 2 } = options;
  const [list, setList] = useState<HTMLElement | null>(null);
  const [drawn, setDrawn] = useState<RowRange & { width: number }>({ first: 0, end: 0, width: 0 });
  const [focused, setFocused] = useState<string | null>(null);
  const latest = useRef(options);
  latest.current = options;
  const measureRef = useRef<() => void>(() => undefined);

  useLayoutEffect(() => {
    if (!list) return;
    const scrollers = scrollersOf(list);
    const measure = () => {
      const width = list.clientWidth;
      const { count: items, pitch, columnsFor: columnsOf = () => 1 } = latest.current;
      const { top, height } = visibleBand(list, scrollers);
      const range = rowRange(top, height, pitch, Math.ceil(items / columnsOf(width)), overscan);
      setDrawn((shown) => (shown.first === range.first && shown.end === range.end && shown.width === width ? shown : { ...range, width }));
    };
    measureRef.current = measure;
    measure();
    const targets = [window, ...scrollers];
    for (const target of targets) target.addEventListener('scroll', measure, { passive: true });
    const resizes = new ResizeObserver(measure);
    for (const element of [list, ...scrollers]) resizes.observe(element);
    return () => {
      for (const target of targets) target.removeEventListener('scroll', measure);
      resizes.disconnect();
      measureRef.current = () => undefined;
    };
  }, [list, overscan]);

  // A new item count (a search, another filter) needs no scroll to take effect.
  useLayoutEffect(() => measureRef.current());

  const columns = columnsFor(drawn.width);
  const whole = count <= drawWholeUpTo;
  const indexOf = (key: string | null): number => {
    if (key !== null) for (let index = 0; index < count; index += 1) if (keyOf(index) === key) return index;
    return -1;
  };
  const indexes = whole
    ? drawnIndexes(0, count, [])
    : drawnIndexes(drawn.first * columns, Math.min(drawn.end * columns, count), [indexOf(focused), indexOf(keep)]);

  const keyOfTarget = (target: EventTarget | null): string | null =>
    target instanceof Element ? (target.closest(`[${keyAttribute}]`)?.getAttribute(keyAttribute) ?? null) : null;
  const focusEvents = {
    onFocus: (event: FocusEvent) => {
      const key = keyOfTarget(event.target);
      if (key !== focused) setFocused(key);
    },
    onBlur: (event: FocusEvent) => {
      // A dialog opened from the item gives the focus back to it when it closes.
      const to = event.relatedTarget;
      if (!list?.contains(to as Node | null) && !(to instanceof Element && to.closest('[role="dialog"]'))) setFocused(null);
    },
  };

  return { listRef: setList, indexes, columns, focusEvents };
}

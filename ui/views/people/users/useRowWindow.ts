// Binds rowRange to the page: measures where the list sits in its scrolling
// ancestor and redraws only when the rows to draw, or the list's width, change.
import { useLayoutEffect, useRef, useState } from 'react';
import { rowRange, type RowRange } from './rowWindow';

export interface RowWindow extends RowRange {
  /** The list's width in pixels (0 before it was measured). */
  width: number;
}

/** The nearest ancestor that scrolls vertically; the document's scroller if none. */
function scrollerOf(element: HTMLElement): HTMLElement {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') return node;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/**
 * `list` is the element of the rows (set through a callback ref); `rowsFor` turns
 * its width into the row height and count, since the cards' columns follow it.
 */
export function useRowWindow(
  list: HTMLElement | null,
  rowsFor: (width: number) => { rowHeight: number; rowCount: number },
  overscan = 2,
): RowWindow {
  const [drawn, setDrawn] = useState<RowWindow>({ first: 0, end: 0, width: 0 });
  const latest = useRef(rowsFor);
  latest.current = rowsFor;
  const measureRef = useRef<() => void>(() => undefined);

  useLayoutEffect(() => {
    if (!list) return;
    const scroller = scrollerOf(list);
    const measure = () => {
      const width = list.clientWidth;
      const { rowHeight, rowCount } = latest.current(width);
      const top = scroller.getBoundingClientRect().top - list.getBoundingClientRect().top;
      const range = rowRange(top, scroller.clientHeight, rowHeight, rowCount, overscan);
      setDrawn((shown) => (shown.first === range.first && shown.end === range.end && shown.width === width ? shown : { ...range, width }));
    };
    measureRef.current = measure;
    measure();
    scroller.addEventListener('scroll', measure, { passive: true });
    const resizes = new ResizeObserver(measure);
    resizes.observe(scroller);
    resizes.observe(list);
    return () => {
      scroller.removeEventListener('scroll', measure);
      resizes.disconnect();
      measureRef.current = () => undefined;
    };
  }, [list, overscan]);

  // A new row count (a search, another filter) needs no scroll to take effect.
  useLayoutEffect(() => measureRef.current());

  return drawn;
}

// A scrolling box of fixed-height rows that keeps only the rows in view (and a few
// around them) in the document: the caller draws rows start..end, each at index × rowHeight.
import { useRef, useState } from 'react';
import { pickerRowHeight, rowWindow, scrollToRow } from './pickerModel';

export function useRowWindow(count: number, rows: number, rowHeight = pickerRowHeight) {
  const box = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  /** The box shows at most `rows` rows, and never less than one (room for an empty text). */
  const height = Math.max(1, Math.min(count, rows)) * rowHeight;
  const { start, end } = rowWindow(count, scrollTop, height, rowHeight);

  const scrollTo = (top: number) => {
    if (box.current) box.current.scrollTop = top;
    setScrollTop(top);
  };
  return {
    box,
    start,
    end,
    /** Props of the scrolling box. */
    boxProps: {
      ref: box,
      style: { height },
      onScroll: (event: { currentTarget: HTMLElement }) => setScrollTop(event.currentTarget.scrollTop),
    },
    /** Props of the box's content, as tall as all rows together. */
    rowsStyle: { position: 'relative' as const, height: count * rowHeight },
    /** The style that places row `index`. */
    rowStyle: (index: number) => ({ top: index * rowHeight, height: rowHeight }),
    /** Scrolls as little as needed to show row `index` whole. */
    reveal: (index: number) => scrollTo(scrollToRow(index, box.current?.scrollTop ?? scrollTop, height, rowHeight)),
    /** Back to the first row (the rows changed). */
    toTop: () => scrollTo(0),
  };
}

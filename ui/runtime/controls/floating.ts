// Shared behaviour of the controls' floating parts: placement that follows
// resizes and scrolls, and closing on a press outside or Escape.
import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';
import { boxOf, viewport, type Box, type Viewport } from './placement';
import './floating.css';

/** Places a floating part against its anchor while open, again on every resize and scroll. */
export function useAnchoredPlacement<P>(
  open: boolean,
  anchor: RefObject<HTMLElement | null>,
  place: (control: Box, view: Viewport) => P,
): P | null {
  const [placement, setPlacement] = useState<P | null>(null);
  useLayoutEffect(() => {
    if (!open) {
      setPlacement(null);
      return;
    }
    const update = () => {
      if (anchor.current) setPlacement(place(boxOf(anchor.current), viewport()));
    };
    update();
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [open, anchor, place]);
  return placement;
}

/** Calls close on a mouse press outside all of the given elements, and on Escape. */
export function useDismiss(open: boolean, parts: RefObject<HTMLElement | null>[], close: () => void): void {
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!parts.some((part) => part.current?.contains(target))) close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the element refs are stable objects.
  }, [open, close]);
}

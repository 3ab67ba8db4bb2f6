// A group card's place in the page. A large day has hundreds of groups, so a card is made
// only while it is within three screens of its scroll box's view; away from it, its slot keeps
// the height the card had (or an estimate before it was first made), so nothing moves.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { trackHeight } from './trackLayout';

/** The card's head, scale, legend and padding around the body (an estimate; the made card is measured). */
const cardChrome = 190;
/** How far beyond the view, in heights of the scroll box, cards are made. */
const reach = 3;

/** A card's height before it is made: its chrome and the body, which scrolls at 70 % of the window. */
export const estimatedCardHeight = (users: number, windowHeight: number): number =>
  cardChrome + Math.min(trackHeight(users), windowHeight * 0.7);

/** The nearest ancestor that scrolls vertically; null for the window. */
function scrollBox(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(node).overflowY)) return node;
  }
  return null;
}

/** Whether a slot lies within `reach` heights of its scroll box's view. */
function isNear(slot: HTMLElement, box: HTMLElement | null): boolean {
  const rect = slot.getBoundingClientRect();
  const view = box ? box.getBoundingClientRect() : { top: 0, bottom: window.innerHeight, height: window.innerHeight };
  return rect.bottom >= view.top - reach * view.height && rect.top <= view.bottom + reach * view.height;
}

export interface CardSlotProps {
  /** Heights of the cards once made, by group id; kept by the page across days. */
  heights: Map<string, number>;
  id: string;
  estimate: number;
  children: ReactNode;
}

export function CardSlot({ heights, id, estimate, children }: CardSlotProps) {
  const slot = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(false);

  // Decided before the first paint, so that the cards in view are there in the first frame.
  useLayoutEffect(() => {
    const element = slot.current!;
    const box = scrollBox(element);
    setNear(isNear(element, box));
    const observer = new IntersectionObserver(([entry]) => setNear(entry.isIntersecting), {
      root: box,
      rootMargin: `${reach * 100}% 0px`,
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    if (!near) return;
    const element = slot.current!;
    const resize = new ResizeObserver(() => heights.set(id, element.offsetHeight));
    resize.observe(element);
    return () => resize.disconnect();
  }, [near, heights, id]);

  return (
    <div ref={slot} className="monitoring-cards__slot" style={near ? undefined : { height: heights.get(id) ?? estimate }}>
      {near && children}
    </div>
  );
}

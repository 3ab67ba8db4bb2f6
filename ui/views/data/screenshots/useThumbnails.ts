// Thumbnails of the cards on show, each requested when its card comes within 200 pixels
// of the visible part of the page, and dropped with the rows they belong to.
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadScreenshotImage } from '../../../runtime/server/screenshots';
import { createThumbnailLoader } from './screenshotsModel';

export const thumbnailMargin = '200px';

/** The nearest ancestor that scrolls, whose visible part is what "in view" means. */
function scrollParent(element: Element): Element | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') return node;
  }
  return null;
}

interface Loaded {
  of: readonly unknown[];
  images: ReadonlyMap<string, string>;
}

const none: ReadonlyMap<string, string> = new Map();

export function useThumbnails(rows: readonly { id: string }[]) {
  const cards = useRef(new Map<string, Element>());
  const [loaded, setLoaded] = useState<Loaded>({ of: rows, images: none });

  useEffect(() => {
    const loader = createThumbnailLoader(
      (id) => loadScreenshotImage(id, 'thumb'),
      (id, image) =>
        setLoaded((previous) => ({
          of: rows,
          images: new Map(previous.of === rows ? previous.images : none).set(id, image),
        })),
    );
    const watched = [...cards.current.entries()];
    if (watched.length === 0) return loader.stop;
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const id = entry.target.getAttribute('data-id');
          if (entry.isIntersecting && id) loader.request(id);
        }
      },
      { root: scrollParent(watched[0][1]), rootMargin: thumbnailMargin },
    );
    for (const [, card] of watched) observer.observe(card);
    return () => {
      observer.disconnect();
      loader.stop();
    };
  }, [rows]);

  /** The ref of the card of `id`: watched while it is on the page. */
  const cardRef = useCallback(
    (id: string) => (card: Element | null) => {
      if (card) cards.current.set(id, card);
      else cards.current.delete(id);
    },
    [],
  );

  return { thumbnails: loaded.of === rows ? loaded.images : none, cardRef };
}

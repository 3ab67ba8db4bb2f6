// The full-size screenshots already fetched, kept for the life of the program so that
// stepping back and forth in the viewer, on any visit to the page, needs no new request.

export interface ImageCache {
  get(id: string): string | undefined;
  /** Stores as the newest entry (moving an id already present), then drops the oldest beyond the limit. */
  store(id: string, image: string): void;
  ids(): string[];
}

export function createImageCache(limit: number): ImageCache {
  // A Map iterates in insertion order: the first key is the oldest entry.
  const images = new Map<string, string>();
  return {
    get: (id) => images.get(id),
    store(id, image) {
      images.delete(id);
      images.set(id, image);
      for (const oldest of images.keys()) {
        if (images.size <= limit) break;
        images.delete(oldest);
      }
    },
    ids: () => [...images.keys()],
  };
}

export const fullImageLimit = 50;

/** The program's one cache of full-size screenshots. */
export const fullImages = createImageCache(fullImageLimit);

// Image requests without duplicates: while one id is on its way, asking again joins it.

export interface ImageRequests {
  /** The image of `id`: the request under way for it, or a new one. */
  fetch(id: string): Promise<string>;
  pending(id: string): boolean;
}

export function createImageRequests(load: (id: string) => Promise<string>): ImageRequests {
  const underWay = new Map<string, Promise<string>>();
  return {
    fetch(id) {
      let request = underWay.get(id);
      if (!request) {
        request = load(id).finally(() => underWay.delete(id));
        underWay.set(id, request);
      }
      return request;
    },
    pending: (id) => underWay.has(id),
  };
}

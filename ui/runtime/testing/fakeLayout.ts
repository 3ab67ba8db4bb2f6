// Layout that jsdom does not make, for tests of lists that draw only what is in
// view: every element's box (its top in the window, its height and width) comes
// from the test, every element keeps the scroll position set on it, and nothing
// reports a resize. Installed for one test file and taken away after it.
import { afterAll, beforeAll } from 'vitest';

export interface FakeBox {
  top: number;
  height: number;
  width: number;
}

export function installFakeLayout(boxOf: (element: HTMLElement) => FakeBox): void {
  const saved = { rect: HTMLElement.prototype.getBoundingClientRect, resizeObserver: globalThis.ResizeObserver };
  const scrolled = new WeakMap<HTMLElement, number>();
  beforeAll(() => {
    // Defined on HTMLElement over Element's own, and deleted afterwards.
    Object.defineProperties(HTMLElement.prototype, {
      clientHeight: {
        configurable: true,
        get(this: HTMLElement) {
          return boxOf(this).height;
        },
      },
      clientWidth: {
        configurable: true,
        get(this: HTMLElement) {
          return boxOf(this).width;
        },
      },
      scrollTop: {
        configurable: true,
        get(this: HTMLElement) {
          return scrolled.get(this) ?? 0;
        },
        set(this: HTMLElement, top: number) {
          scrolled.set(this, top);
        },
      },
    });
    HTMLElement.prototype.getBoundingClientRect = function (this: HTMLElement) {
      const { top, height, width } = boxOf(this);
      return { top, left: 0, right: width, bottom: top + height, width, height, x: 0, y: top, toJSON: () => ({}) } as DOMRect;
    };
    globalThis.ResizeObserver = class {
      observe() {}
      disconnect() {}
      unobserve() {}
    } as unknown as typeof ResizeObserver;
  });
  afterAll(() => {
    for (const name of ['clientHeight', 'clientWidth', 'scrollTop'])
      delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
    HTMLElement.prototype.getBoundingClientRect = saved.rect;
    globalThis.ResizeObserver = saved.resizeObserver;
  });
}

/** Scrolls `element` to `top` as a person would: the position changes, then a scroll event. */
export function scrollElement(element: HTMLElement, top: number): void {
  element.scrollTop = top;
  element.dispatchEvent(new Event('scroll'));
}

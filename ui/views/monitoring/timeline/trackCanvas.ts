// One group's track on two stacked canvases, kept apart from React: the base layer is
// redrawn when the scene, size, scroll position or theme changes, the overlay on pointer
// moves, each at most once per animation frame (one frame shared by all tracks). The
// canvases cover only the part of the track that its scroll box shows, so a day of
// thousands of users costs the rows on screen.
import type { BlockStyle } from './blockStyle';
import { clockText } from './timeText';
import {
  blockAt,
  blockOf,
  blockSpan,
  blockTop,
  firstBlock,
  isBlockKey,
  moveBlock,
  rowHeight,
  type BlockRef,
  type TrackRows,
} from './trackLayout';
import { paintBase, paintOverlay, type TrackColors, type Viewport } from './trackPainter';
import { dragZoom, keyWindow, reveal, sameWindow, timeAt, wheelWindow, type TimeWindow } from './zoom';

export interface TrackScene {
  rows: TrackRows;
  window: TimeWindow;
  workStart: number;
  workEnd: number;
  styleOf: (blockType: string) => BlockStyle;
}

export interface TrackElements {
  /** The full-height track; pointer positions are measured against it. */
  track: HTMLElement;
  /** The sticky box holding both canvases. */
  stage: HTMLElement;
  base: HTMLCanvasElement;
  overlay: HTMLCanvasElement;
  /** The time badge above the cursor. */
  badge: HTMLElement;
  scroller: HTMLElement;
}

export interface TrackCallbacks {
  onWindow: (window: TimeWindow) => void;
  onOpen: (ref: BlockRef) => void;
  onKeyboardBlock: (ref: BlockRef | null) => void;
}

/** The name of the performance mark set after each base paint (read by the benchmark). */
export const paintMark = 'kx-timeline-paint';

/** Where a track's canvases lie, read from the page's layout. */
interface Geometry extends Viewport {
  /** The width of the scroll box's scroll bar. */
  gutter: number;
}

/**
 * One animation frame for all tracks that need drawing: every track reads the layout before
 * any resizes its canvases, so that the page is laid out once per frame, not once per track.
 */
const framed = new Set<TrackCanvas>();
let sharedFrame = 0;

function drawFramed(): void {
  sharedFrame = 0;
  const tracks = [...framed];
  framed.clear();
  const geometries = tracks.map((track) => track.readGeometry());
  tracks.forEach((track, index) => track.paint(geometries[index]));
}

function readColors(element: Element): TrackColors {
  const style = getComputedStyle(element);
  const read = (name: string) => style.getPropertyValue(name).trim();
  return {
    grid: read('--color-border'),
    band: read('--color-accent-soft'),
    marker: read('--color-accent-ring'),
    cursor: read('--color-text-secondary'),
    selection: read('--color-accent-soft'),
    selectionEdge: read('--color-accent'),
    focus: read('--color-accent'),
  };
}

export class TrackCanvas {
  private scene: TrackScene | null = null;
  private colors: TrackColors;
  private view: Viewport = { width: 0, height: 0, dpr: 1, top: 0 };
  private hover: BlockRef | null = null;
  private keyboard: BlockRef | null = null;
  private focused = false;
  private pointerX: number | null = null;
  private drag: { from: number; to: number } | null = null;
  private pressedBlock: BlockRef | null = null;
  private dirtyBase = false;
  private dirtyOverlay = false;
  private readonly cleanups: (() => void)[] = [];

  constructor(
    private readonly elements: TrackElements,
    private readonly callbacks: TrackCallbacks,
  ) {
    this.colors = readColors(elements.track);
    const { track, scroller } = elements;
    this.listen(track, 'mousemove', (event) => this.onMove(event as MouseEvent));
    this.listen(track, 'mousedown', (event) => this.onDown(event as MouseEvent));
    this.listen(track, 'mouseup', (event) => this.onUp(event as MouseEvent));
    this.listen(track, 'mouseleave', () => this.onLeave());
    this.listen(track, 'wheel', (event) => this.onWheel(event as WheelEvent), { passive: false });
    this.listen(track, 'keydown', (event) => this.onKey(event as KeyboardEvent));
    this.listen(track, 'focus', () => this.onFocus(true));
    this.listen(track, 'blur', () => this.onFocus(false));
    this.listen(scroller, 'scroll', () => this.invalidate(true), { passive: true });
    // A scroll of the page moves the track under a still pointer: the cursor and its
    // badge go until the pointer moves again.
    this.listen(
      document,
      'scroll',
      (event) => {
        if (event.target !== scroller && event.target instanceof Node && event.target.contains(track)) this.onLeave();
      },
      { capture: true, passive: true },
    );
    // A new size redraws the base (the measure in the frame finds it changed); the observers'
    // first report, of the size the track already has, costs only the overlay.
    const resize = new ResizeObserver(() => this.invalidate(false));
    resize.observe(track);
    resize.observe(scroller);
    this.cleanups.push(() => resize.disconnect());
    this.watchPixelRatio();
  }

  /** Redraws sharp when the window moves to a screen of another pixel ratio. */
  private watchPixelRatio(): void {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    const changed = () => {
      this.invalidate(true);
      this.watchPixelRatio();
    };
    query.addEventListener('change', changed, { once: true });
    this.cleanups.push(() => query.removeEventListener('change', changed));
  }

  private listen(target: EventTarget, type: string, handler: (event: Event) => void, options?: AddEventListenerOptions) {
    target.addEventListener(type, handler, options);
    this.cleanups.push(() => target.removeEventListener(type, handler, options));
  }

  destroy(): void {
    framed.delete(this);
    this.cleanups.forEach((cleanup) => cleanup());
  }

  setScene(scene: TrackScene): void {
    if (this.scene && this.scene.rows !== scene.rows) {
      this.hover = null;
      this.pressedBlock = null;
      this.setKeyboard(null);
    }
    this.scene = scene;
    this.invalidate(true);
  }

  /** Reads the theme's colours again (after a theme switch). */
  refreshColors(): void {
    this.colors = readColors(this.elements.track);
    this.invalidate(true);
  }

  private invalidate(base: boolean): void {
    this.dirtyBase ||= base;
    this.dirtyOverlay = true;
    framed.add(this);
    if (!sharedFrame) sharedFrame = requestAnimationFrame(drawFramed);
  }

  /** Reads where the canvases lie; writes nothing, so that tracks read one after another cost one layout. */
  readGeometry(): Geometry {
    const { track, stage, scroller } = this.elements;
    return {
      width: track.clientWidth,
      height: Math.min(track.clientHeight, scroller.clientHeight || track.clientHeight),
      dpr: window.devicePixelRatio || 1,
      top: Math.max(0, stage.getBoundingClientRect().top - track.getBoundingClientRect().top),
      gutter: scroller.offsetWidth - scroller.clientWidth,
    };
  }

  /** Sizes the canvases to the geometry; answers whether the base must be drawn again for it. */
  private applyGeometry({ gutter, ...view }: Geometry): boolean {
    const { stage, base, overlay, scroller } = this.elements;
    const { width, height, dpr, top } = view;
    const changed = width !== this.view.width || height !== this.view.height || dpr !== this.view.dpr;
    if (changed) {
      stage.style.height = `${height}px`;
      for (const canvas of [base, overlay]) {
        canvas.width = Math.round(width * dpr);
        canvas.height = Math.round(height * dpr);
        canvas.style.width = `${width}px`;
        canvas.style.height = `${height}px`;
      }
    }
    // The scale above the scroll box keeps clear of its scroll bar, so that ticks stay over their times.
    scroller.parentElement?.style.setProperty('--timeline-gutter', `${gutter}px`);
    const moved = changed || top !== this.view.top;
    this.view = view;
    return moved;
  }

  /** Draws what is due, in the shared frame. */
  paint(geometry: Geometry): void {
    const scene = this.scene;
    if (!scene) return;
    if (this.applyGeometry(geometry)) this.dirtyBase = true;
    if (this.dirtyBase) {
      const ctx = this.elements.base.getContext('2d');
      if (ctx) {
        const drawn = paintBase(ctx, this.view, { ...scene, colors: this.colors });
        this.elements.track.dataset.drawn = String(drawn);
        performance.clearMarks(paintMark);
        performance.mark(paintMark);
      }
    }
    if (this.dirtyOverlay) this.paintOverlay(scene);
    this.dirtyBase = this.dirtyOverlay = false;
  }

  private rectOf(scene: TrackScene, ref: BlockRef | null) {
    const block = blockOf(scene.rows, ref);
    const span = block && blockSpan(block, scene.window, this.view.width);
    return span && ref ? { x: span.x, width: span.width, y: ref.row * rowHeight + blockTop } : null;
  }

  private paintOverlay(scene: TrackScene): void {
    const ctx = this.elements.overlay.getContext('2d');
    if (!ctx) return;
    const hover = this.rectOf(scene, this.hover);
    const hoveredBlock = blockOf(scene.rows, this.hover);
    paintOverlay(ctx, this.view, {
      hover: hover && hoveredBlock ? { ...hover, style: scene.styleOf(hoveredBlock.blockType) } : null,
      focus: this.focused ? this.rectOf(scene, this.keyboard) : null,
      drag: this.drag,
      cursorX: this.drag ? null : this.pointerX,
      colors: this.colors,
    });
    const { badge, track } = this.elements;
    const showBadge = this.pointerX !== null && !this.drag;
    badge.hidden = !showBadge;
    if (showBadge) {
      badge.textContent = clockText(timeAt(scene.window, this.pointerX!, this.view.width));
      badge.style.transform = `translateX(${this.pointerX}px) translateX(-50%)`;
    }
    track.style.cursor = this.hover ? 'pointer' : 'crosshair';
  }

  private point(event: MouseEvent) {
    const rect = this.elements.track.getBoundingClientRect();
    return { x: Math.min(Math.max(event.clientX - rect.left, 0), rect.width), y: event.clientY - rect.top };
  }

  private hit(x: number, y: number): BlockRef | null {
    const scene = this.scene;
    return scene ? blockAt(scene.rows, scene.window, this.view.width, x, y) : null;
  }

  private onMove(event: MouseEvent): void {
    const { x, y } = this.point(event);
    this.pointerX = x;
    if (this.drag) this.drag.to = x;
    this.hover = this.drag ? null : this.hit(x, y);
    this.invalidate(false);
  }

  private onDown(event: MouseEvent): void {
    if (event.button !== 0) return;
    const { x, y } = this.point(event);
    this.pressedBlock = this.hit(x, y);
    // A press on a block is a click on it; elsewhere it starts a drag.
    if (!this.pressedBlock) this.drag = { from: x, to: x };
    this.hover = null;
    this.invalidate(false);
  }

  private onUp(event: MouseEvent): void {
    if (event.button !== 0) return;
    const { x, y } = this.point(event);
    const drag = this.drag;
    const pressed = this.pressedBlock;
    this.drag = null;
    this.pressedBlock = null;
    this.pointerX = x;
    this.hover = this.hit(x, y);
    this.invalidate(false);
    const scene = this.scene;
    if (!scene) return;
    if (drag) {
      const zoomed = dragZoom(scene.window, drag.from, x, this.view.width);
      if (zoomed) this.changeWindow(zoomed);
    } else if (pressed && this.hover && pressed.row === this.hover.row && pressed.index === this.hover.index) {
      this.callbacks.onOpen(pressed);
    }
  }

  private onLeave(): void {
    this.drag = null;
    this.pressedBlock = null;
    this.pointerX = null;
    this.hover = null;
    this.invalidate(false);
  }

  private onWheel(event: WheelEvent): void {
    const scene = this.scene;
    if (!scene) return;
    const next = wheelWindow(scene.window, event, this.point(event).x, this.view.width);
    if (!next) return;
    event.preventDefault();
    this.changeWindow(next);
  }

  private onKey(event: KeyboardEvent): void {
    const scene = this.scene;
    if (!scene || event.altKey || event.metaKey || event.ctrlKey) return;
    const current = blockOf(scene.rows, this.keyboard);
    const anchor = current ? (current.start + current.end) / 2 : (scene.window.start + scene.window.end) / 2;
    const windowed = keyWindow(scene.window, event.key, event.shiftKey, anchor);
    if (windowed) {
      event.preventDefault();
      this.changeWindow(windowed);
      return;
    }
    if (event.key === 'Enter' && this.keyboard) {
      event.preventDefault();
      this.callbacks.onOpen(this.keyboard);
      return;
    }
    if (!isBlockKey(event.key)) return;
    event.preventDefault();
    const next = this.keyboard ? moveBlock(scene.rows, this.keyboard, event.key) : firstBlock(scene.rows, scene.window);
    if (!next) return;
    this.setKeyboard(next);
    const block = blockOf(scene.rows, next)!;
    this.changeWindow(reveal(scene.window, block.start, block.end));
    this.scrollRowIntoView(next.row);
    this.invalidate(false);
  }

  private scrollRowIntoView(row: number): void {
    const { scroller, track } = this.elements;
    const top = track.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop + row * rowHeight;
    if (top < scroller.scrollTop) scroller.scrollTop = top;
    else if (top + rowHeight > scroller.scrollTop + scroller.clientHeight) scroller.scrollTop = top + rowHeight - scroller.clientHeight;
  }

  private onFocus(focused: boolean): void {
    this.focused = focused;
    this.invalidate(false);
  }

  private setKeyboard(ref: BlockRef | null): void {
    this.keyboard = ref;
    this.callbacks.onKeyboardBlock(ref);
  }

  private changeWindow(next: TimeWindow): void {
    const scene = this.scene;
    if (!scene || sameWindow(scene.window, next)) return;
    // Applied at once, so that several wheel turns within one frame add up.
    this.scene = { ...scene, window: next };
    this.invalidate(true);
    this.callbacks.onWindow(next);
  }
}

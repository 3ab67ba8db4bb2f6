// Drawing a track on a canvas. The base layer (grid, working hours, blocks) changes
// with the data, the window, the size or the theme; the overlay (hover, keyboard
// focus, drag selection, cursor) changes with the pointer and is cheap to redraw.
import type { BlockStyle } from './blockStyle';
import { ticks, workBand } from './timeScale';
import { blockHeight, blockTop, minBlockWidth, rowHeight, type TrackRows } from './trackLayout';
import type { TimeWindow } from './zoom';

export interface TrackColors {
  grid: string;
  band: string;
  marker: string;
  cursor: string;
  selection: string;
  selectionEdge: string;
  focus: string;
}

/** The part of the track a canvas shows: its size in CSS pixels and the track y at its top. */
export interface Viewport {
  width: number;
  height: number;
  dpr: number;
  top: number;
}

export interface BaseScene {
  window: TimeWindow;
  rows: TrackRows;
  workStart: number;
  workEnd: number;
  styleOf: (blockType: string) => BlockStyle;
  colors: TrackColors;
}

export interface BlockRect {
  x: number;
  y: number;
  width: number;
}

export interface OverlayScene {
  hover: (BlockRect & { style: BlockStyle }) | null;
  focus: BlockRect | null;
  drag: { from: number; to: number } | null;
  cursorX: number | null;
  colors: TrackColors;
}

function prepare(ctx: CanvasRenderingContext2D, view: Viewport): void {
  ctx.setTransform(view.dpr, 0, 0, view.dpr, 0, 0);
  ctx.clearRect(0, 0, view.width, view.height);
}

/** A vertical line covering the device pixels of CSS pixel column x. */
function verticalLine(ctx: CanvasRenderingContext2D, view: Viewport, x: number): void {
  const snapped = Math.round(x * view.dpr) / view.dpr + 0.5;
  ctx.moveTo(snapped, 0);
  ctx.lineTo(snapped, view.height);
}

const typeOrders = new WeakMap<TrackRows, Uint32Array>();

/** The block types of a track, each once, in the order they first occur (the order they are painted in). */
function typeOrder(rows: TrackRows): Uint32Array {
  let order = typeOrders.get(rows);
  if (!order) {
    const seen = new Set<number>();
    for (const type of rows.types) seen.add(type);
    typeOrders.set(rows, (order = Uint32Array.from(seen)));
  }
  return order;
}

/**
 * Draws the base layer and answers how many rectangles it drew. Only the rows in view are
 * read; the blocks of a type are one path, filled and stroked once, and blocks of a row that
 * start inside the pixels already covered by the one before are merged into its rectangle.
 */
export function paintBase(ctx: CanvasRenderingContext2D, view: Viewport, scene: BaseScene): number {
  prepare(ctx, view);
  const { window, colors, rows } = scene;
  const scale = view.width / (window.end - window.start);
  const xOf = (time: number) => (time - window.start) * scale;

  ctx.lineWidth = 1;
  ctx.strokeStyle = colors.grid;
  ctx.beginPath();
  for (const tick of ticks(window, scene.workStart, scene.workEnd)) verticalLine(ctx, view, xOf(tick.time));
  ctx.stroke();

  const band = workBand(window, scene.workStart, scene.workEnd);
  if (band) {
    const { from, to, startMarker, endMarker } = band;
    ctx.fillStyle = colors.band;
    ctx.fillRect(xOf(from), 0, (to - from) * scale, view.height);
    ctx.strokeStyle = colors.marker;
    ctx.setLineDash([4, 4]);
    ctx.beginPath();
    if (startMarker) verticalLine(ctx, view, xOf(scene.workStart));
    if (endMarker) verticalLine(ctx, view, xOf(scene.workEnd));
    ctx.stroke();
    ctx.setLineDash([]);
  }

  // Rows whose blocks reach into the canvas.
  const firstRow = Math.max(0, Math.floor((view.top - blockTop - blockHeight) / rowHeight) + 1);
  const lastRow = Math.min(rows.count - 1, Math.ceil((view.top + view.height - blockTop) / rowHeight) - 1);
  const snap = (value: number) => Math.round(value * view.dpr) / view.dpr;
  let drawn = 0;
  for (const type of typeOrder(rows)) {
    ctx.beginPath();
    for (let row = firstRow; row <= lastRow; row++) {
      const y = row * rowHeight + blockTop - view.top + 0.5;
      let runX = 0;
      let runRight = -Infinity;
      const flush = () => {
        // Inset by half a pixel so that the 1 px border lies on whole pixels inside the block.
        if (runRight > -Infinity) ctx.rect(runX + 0.5, y, runRight - runX - 1, blockHeight - 1);
      };
      for (let entry = rows.blockOffsets[row]; entry < rows.blockOffsets[row + 1]; entry++) {
        const start = rows.starts[entry];
        const end = rows.ends[entry];
        if (rows.types[entry] !== type || !(end > window.start && start < window.end)) continue;
        // A sliver at the right edge still gets its pixel inside the canvas.
        const x = Math.min(snap(xOf(Math.max(start, window.start))), view.width - minBlockWidth);
        const right = x + Math.max(snap(xOf(Math.min(end, window.end))) - x, minBlockWidth);
        if (x < runRight) {
          runRight = Math.max(runRight, right);
          continue;
        }
        flush();
        [runX, runRight] = [x, right];
        drawn++;
      }
      flush();
    }
    const style = scene.styleOf(rows.texts[type]);
    ctx.fillStyle = style.fill;
    ctx.fill();
    ctx.strokeStyle = style.border;
    ctx.stroke();
  }
  return drawn;
}

export function paintOverlay(ctx: CanvasRenderingContext2D, view: Viewport, scene: OverlayScene): void {
  prepare(ctx, view);
  const { colors } = scene;
  if (scene.hover) {
    const { x, y, width, style } = scene.hover;
    ctx.fillStyle = style.border;
    ctx.fillRect(x, y - view.top, Math.max(width, minBlockWidth), blockHeight);
  }
  if (scene.focus) {
    const { x, y, width } = scene.focus;
    ctx.strokeStyle = colors.focus;
    ctx.lineWidth = 2;
    ctx.strokeRect(x - 1, y - view.top - 1, Math.max(width, minBlockWidth) + 2, blockHeight + 2);
  }
  if (scene.drag) {
    const left = Math.min(scene.drag.from, scene.drag.to);
    const right = Math.max(scene.drag.from, scene.drag.to);
    ctx.fillStyle = colors.selection;
    ctx.fillRect(left, 0, right - left, view.height);
    ctx.lineWidth = 1;
    ctx.strokeStyle = colors.selectionEdge;
    ctx.beginPath();
    verticalLine(ctx, view, left);
    verticalLine(ctx, view, right);
    ctx.stroke();
  }
  if (scene.cursorX !== null) {
    ctx.lineWidth = 1;
    ctx.strokeStyle = colors.cursor;
    ctx.beginPath();
    verticalLine(ctx, view, scene.cursorX);
    ctx.stroke();
  }
}

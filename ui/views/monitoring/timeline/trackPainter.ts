// Drawing a track on a canvas. The base layer (grid, working hours, blocks) changes
// with the data, the window, the size or the theme; the overlay (hover, keyboard
// focus, drag selection, cursor) changes with the pointer and is cheap to redraw.
import type { BlockStyle } from './blockStyle';
import { ticks, workBand } from './timeScale';
import { blockHeight, blockTop, firstEntryOfRow, minBlockWidth, rowHeight, type PaintBucket } from './trackLayout';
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
  buckets: readonly PaintBucket[];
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

/** Draws the base layer and answers how many blocks it drew. */
export function paintBase(ctx: CanvasRenderingContext2D, view: Viewport, scene: BaseScene): number {
  prepare(ctx, view);
  const { window, colors } = scene;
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

  // Rows whose blocks reach into the canvas; every block of a type is one path, filled and stroked once.
  const firstRow = Math.max(0, Math.floor((view.top - blockTop - blockHeight) / rowHeight) + 1);
  const lastRow = Math.ceil((view.top + view.height - blockTop) / rowHeight) - 1;
  const snap = (value: number) => Math.round(value * view.dpr) / view.dpr;
  let drawn = 0;
  for (const bucket of scene.buckets) {
    const style = scene.styleOf(bucket.blockType);
    ctx.beginPath();
    for (let entry = firstEntryOfRow(bucket, firstRow); entry < bucket.rows.length; entry++) {
      const row = bucket.rows[entry];
      if (row > lastRow) break;
      const start = bucket.starts[entry];
      const end = bucket.ends[entry];
      if (!(end > window.start && start < window.end)) continue;
      // A sliver at the right edge still gets its pixel inside the canvas.
      const x = Math.min(snap(xOf(Math.max(start, window.start))), view.width - minBlockWidth);
      const width = Math.max(snap(xOf(Math.min(end, window.end))) - x, minBlockWidth);
      // Inset by half a pixel so that the 1 px border lies on whole pixels inside the block.
      ctx.rect(x + 0.5, row * rowHeight + blockTop - view.top + 0.5, width - 1, blockHeight - 1);
      drawn++;
    }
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

// Geometry of a group's track and the block lookups on it: where a block is drawn,
// which block lies under a point, which block the arrow keys move to, which rows are in view. Rows
// hold their blocks sorted by start; a block is addressed by its row and its index there.
import { blockCount, blockDetails, blockEntry, type ActivityBlock, type UserColumns } from '../../../runtime/server/monitoring';
import type { TimeWindow } from './zoom';

export const rowHeight = 32;
/** A row's band starts 4 px below its top and is 24 px high; blocks sit 2 px into it. */
export const bandTop = 4;
export const bandHeight = 24;
export const blockTop = bandTop + 2;
export const blockHeight = 20;

export const trackHeight = (users: number): number => Math.max(60, users * rowHeight + 8);

export interface BlockRef {
  row: number;
  index: number;
}

/** A group's rows: its users' blocks, each row sorted by start. */
export type TrackRows = UserColumns;

/** The horizontal extent in pixels of a block clipped to the window; null when outside it. */
export function blockSpan(block: Pick<ActivityBlock, 'start' | 'end'>, window: TimeWindow, width: number) {
  if (!(block.end > window.start && block.start < window.end)) return null;
  const scale = width / (window.end - window.start);
  const from = Math.max(block.start, window.start);
  const to = Math.min(block.end, window.end);
  return { x: (from - window.start) * scale, width: (to - from) * scale };
}

/** Blocks narrower than this many pixels are drawn (and hit) this wide, so none vanishes. */
export const minBlockWidth = 1;

const entrySpan = (rows: TrackRows, entry: number, window: TimeWindow, width: number) =>
  blockSpan({ start: rows.starts[entry], end: rows.ends[entry] }, window, width);

/** The block under a point of the track (y measured from the track's top); the last drawn wins. */
export function blockAt(rows: TrackRows, window: TimeWindow, width: number, x: number, y: number): BlockRef | null {
  const row = Math.floor(y / rowHeight);
  const inRow = y - row * rowHeight;
  if (row < 0 || row >= rows.count || inRow < blockTop || inRow >= blockTop + blockHeight) return null;
  const first = rows.blockOffsets[row];
  for (let entry = rows.blockOffsets[row + 1] - 1; entry >= first; entry--) {
    const span = entrySpan(rows, entry, window, width);
    if (span && x >= span.x && x <= span.x + Math.max(span.width, minBlockWidth)) return { row, index: entry - first };
  }
  return null;
}

const middle = (rows: TrackRows, entry: number) => (rows.starts[entry] + rows.ends[entry]) / 2;

/** The block of `row` whose middle is nearest to `time`; null for an empty row. */
function nearestInRow(rows: TrackRows, row: number, time: number): BlockRef | null {
  let best: BlockRef | null = null;
  let distance = Infinity;
  const first = rows.blockOffsets[row];
  for (let entry = first; entry < rows.blockOffsets[row + 1]; entry++) {
    const gap = Math.abs(middle(rows, entry) - time);
    if (gap < distance) [best, distance] = [{ row, index: entry - first }, gap];
  }
  return best;
}

/** The first block that overlaps the window, row by row; null when the track has none. */
export function firstBlock(rows: TrackRows, window: TimeWindow): BlockRef | null {
  let fallback: BlockRef | null = null;
  for (let row = 0; row < rows.count; row++) {
    const first = rows.blockOffsets[row];
    const last = rows.blockOffsets[row + 1];
    for (let entry = first; entry < last; entry++) {
      if (rows.ends[entry] > window.start && rows.starts[entry] < window.end) return { row, index: entry - first };
    }
    if (!fallback && last > first) fallback = { row, index: 0 };
  }
  return fallback;
}

export type BlockKey = 'ArrowLeft' | 'ArrowRight' | 'ArrowUp' | 'ArrowDown' | 'Home' | 'End';

export const isBlockKey = (key: string): key is BlockKey =>
  ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'].includes(key);

/**
 * Where a key moves the keyboard's block: along the row, or to the nearest block in time of the
 * next row above or below that has blocks. It stays put at either end.
 */
export function moveBlock(rows: TrackRows, from: BlockRef, key: BlockKey): BlockRef {
  const count = blockCount(rows, from.row);
  switch (key) {
    case 'ArrowLeft':
      return { row: from.row, index: Math.max(0, from.index - 1) };
    case 'ArrowRight':
      return { row: from.row, index: Math.min(count - 1, from.index + 1) };
    case 'Home':
      return { row: from.row, index: 0 };
    case 'End':
      return { row: from.row, index: count - 1 };
    default: {
      const entry = blockEntry(rows, from.row, from.index);
      if (entry < 0) return from;
      const step = key === 'ArrowUp' ? -1 : 1;
      const time = middle(rows, entry);
      for (let row = from.row + step; row >= 0 && row < rows.count; row += step) {
        const found = nearestInRow(rows, row, time);
        if (found) return found;
      }
      return from;
    }
  }
}

export const blockOf = (rows: TrackRows, ref: BlockRef | null): ActivityBlock | null =>
  ref ? blockDetails(rows, ref.row, ref.index) : null;

/** The rows that reach into the part of the track from `top` to `top + height` (track pixels), clamped to the rows. */
export function rowsInView(rows: number, top: number, height: number, overscan = 0): { first: number; last: number } {
  const first = Math.max(0, Math.floor(top / rowHeight) - overscan);
  const last = Math.min(rows - 1, Math.ceil((top + height) / rowHeight) - 1 + overscan);
  return { first, last };
}

// Geometry of a group's track and the block lookups on it: where a block is drawn,
// which block lies under a point, which block the arrow keys move to. Rows hold
// their blocks sorted by start; a block is addressed by its row and its index there.
import type { ActivityBlock, TimelineUser } from '../../../runtime/server/monitoring';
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

export type TrackRows = readonly (readonly ActivityBlock[])[];

export const trackRows = (users: readonly TimelineUser[]): TrackRows =>
  users.map((user) => [...user.activities].sort((a, b) => a.start - b.start));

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

/** The block under a point of the track (y measured from the track's top); the last drawn wins. */
export function blockAt(rows: TrackRows, window: TimeWindow, width: number, x: number, y: number): BlockRef | null {
  const row = Math.floor(y / rowHeight);
  const inRow = y - row * rowHeight;
  if (row < 0 || row >= rows.length || inRow < blockTop || inRow >= blockTop + blockHeight) return null;
  const blocks = rows[row];
  for (let index = blocks.length - 1; index >= 0; index--) {
    const span = blockSpan(blocks[index], window, width);
    if (span && x >= span.x && x <= span.x + Math.max(span.width, minBlockWidth)) return { row, index };
  }
  return null;
}

const middle = (block: ActivityBlock) => (block.start + block.end) / 2;

/** The block of `row` whose middle is nearest to `time`; null for an empty row. */
function nearestInRow(rows: TrackRows, row: number, time: number): BlockRef | null {
  let best: BlockRef | null = null;
  let distance = Infinity;
  rows[row].forEach((block, index) => {
    const gap = Math.abs(middle(block) - time);
    if (gap < distance) [best, distance] = [{ row, index }, gap];
  });
  return best;
}

/** The first block that overlaps the window, row by row; null when the track has none. */
export function firstBlock(rows: TrackRows, window: TimeWindow): BlockRef | null {
  let fallback: BlockRef | null = null;
  for (let row = 0; row < rows.length; row++) {
    const index = rows[row].findIndex((block) => block.end > window.start && block.start < window.end);
    if (index >= 0) return { row, index };
    if (!fallback && rows[row].length > 0) fallback = { row, index: 0 };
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
  const count = rows[from.row]?.length ?? 0;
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
      const step = key === 'ArrowUp' ? -1 : 1;
      const time = middle(rows[from.row][from.index]);
      for (let row = from.row + step; row >= 0 && row < rows.length; row += step) {
        const found = nearestInRow(rows, row, time);
        if (found) return found;
      }
      return from;
    }
  }
}

export const blockOf = (rows: TrackRows, ref: BlockRef | null): ActivityBlock | null =>
  (ref && rows[ref.row]?.[ref.index]) ?? null;

/**
 * The blocks grouped by type for drawing: one pass per type draws all its blocks with one
 * fill and one stroke. Entries keep row order, so a range of rows is a range of entries.
 */
export interface PaintBucket {
  blockType: string;
  rows: Int32Array;
  starts: Float64Array;
  ends: Float64Array;
}

export function paintBuckets(rows: TrackRows): PaintBucket[] {
  const byType = new Map<string, { rows: number[]; starts: number[]; ends: number[] }>();
  rows.forEach((blocks, row) => {
    for (const block of blocks) {
      let bucket = byType.get(block.blockType);
      if (!bucket) byType.set(block.blockType, (bucket = { rows: [], starts: [], ends: [] }));
      bucket.rows.push(row);
      bucket.starts.push(block.start);
      bucket.ends.push(block.end);
    }
  });
  return [...byType].map(([blockType, bucket]) => ({
    blockType,
    rows: Int32Array.from(bucket.rows),
    starts: Float64Array.from(bucket.starts),
    ends: Float64Array.from(bucket.ends),
  }));
}

/** The first entry of a bucket at or after `row` (entries are in row order). */
export function firstEntryOfRow(bucket: PaintBucket, row: number): number {
  let low = 0;
  let high = bucket.rows.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (bucket.rows[mid] < row) low = mid + 1;
    else high = mid;
  }
  return low;
}

import { expect, test } from 'vitest';
import { otherStyle, workStyle } from './blockStyle';
import { block, columnsOf } from './columnsFixture';
import { paintBase, type TrackColors } from './trackPainter';

/** A 2D context that records the block rectangles and fills; every other call is ignored. */
function recordingContext() {
  const rects: number[][] = [];
  const fills: string[] = [];
  const target = {
    rects,
    fills,
    fillStyle: '',
    rect: (...args: number[]) => rects.push(args),
    fill: () => fills.push(target.fillStyle),
  };
  return new Proxy(target, {
    get: (object, key) => (key in object ? object[key as keyof typeof object] : () => {}),
    set: (object, key, value) => Reflect.set(object, key, value),
  });
}

const colors = Object.fromEntries(
  ['grid', 'band', 'marker', 'cursor', 'selection', 'selectionEdge', 'focus'].map((name) => [name, name]),
) as unknown as TrackColors;

test('only blocks inside the window and on the rows in view are drawn, clipped, one fill per type', () => {
  const rows = columnsOf([
    [block(0, 3600), block(36000, 39600), block(45000, 50000, 'meeting')],
    [block(40000, 41000)],
    [block(40000, 41000)],
    [block(40000, 41000)],
  ]);
  const ctx = recordingContext();
  // Rows 1 and 2 are in view: the canvas shows track y 40 to 100.
  const drawn = paintBase(
    ctx as unknown as CanvasRenderingContext2D,
    { width: 720, height: 60, dpr: 1, top: 40 },
    {
      window: { start: 36000, end: 43200 },
      rows,
      workStart: 0,
      workEnd: 0,
      styleOf: (type) => (type === 'work' ? workStyle : otherStyle),
      colors,
    },
  );
  expect(drawn).toBe(2);
  // 40000-41000 at 0.1 px/s is x 400, 100 wide, inset by half a pixel; rows 1 and 2 sit at track y 38 and 70.
  expect(ctx.rects).toEqual([
    [400.5, 32 + 6 - 40 + 0.5, 99, 19],
    [400.5, 64 + 6 - 40 + 0.5, 99, 19],
  ]);
  expect(ctx.fills).toEqual([workStyle.fill, otherStyle.fill]);
});

test('a block partly outside the window is cut at its edge, and a sliver keeps a pixel', () => {
  const rows = columnsOf([[block(35000, 37000), block(43199.9, 50000)]]);
  const ctx = recordingContext();
  paintBase(
    ctx as unknown as CanvasRenderingContext2D,
    { width: 720, height: 60, dpr: 2, top: 0 },
    {
      window: { start: 36000, end: 43200 },
      rows,
      workStart: 0,
      workEnd: 0,
      styleOf: () => workStyle,
      colors,
    },
  );
  expect(ctx.rects).toEqual([
    [0.5, 6.5, 99, 19],
    [719.5, 6.5, 0, 19],
  ]);
});

test.each<[string, [number, number][], number[][]]>([
  // At 0.1 px/s a block of 5 s is half a pixel wide.
  [
    'blocks within one pixel are merged into one rectangle',
    [
      [36000, 36002],
      [36002, 36004],
      [36004, 36005],
    ],
    [[0.5, 6.5, 0, 19]],
  ],
  [
    'overlapping blocks are merged up to the furthest end',
    [
      [36000, 37000],
      [36500, 36600],
      [36900, 38000],
    ],
    [[0.5, 6.5, 199, 19]],
  ],
  [
    'blocks that only touch keep their borders',
    [
      [36000, 37000],
      [37000, 38000],
    ],
    [
      [0.5, 6.5, 99, 19],
      [100.5, 6.5, 99, 19],
    ],
  ],
])('%s', (_, blocks, rects) => {
  const ctx = recordingContext();
  const drawn = paintBase(
    ctx as unknown as CanvasRenderingContext2D,
    { width: 720, height: 60, dpr: 1, top: 0 },
    {
      window: { start: 36000, end: 43200 },
      rows: columnsOf([blocks.map(([start, end]) => block(start, end))]),
      workStart: 0,
      workEnd: 0,
      styleOf: () => workStyle,
      colors,
    },
  );
  expect(ctx.rects).toEqual(rects);
  expect(drawn).toBe(rects.length);
});

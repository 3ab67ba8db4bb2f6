import { expect, test } from 'vitest';
import { blockStyles, hexWithAlpha, otherStyle, workStyle } from './blockStyle';

const tints = { surface2: '#131319', borderStrong: 'rgba(255, 255, 255, 0.13)' };
const statuses = [
  { id: 'meeting', label: 'Meeting', color: '#7B68EE' },
  { id: 'break', label: 'Break', color: '#ff934f' },
  { id: 'broken', label: 'Broken', color: 'orange' },
];

test.each([
  ['work', workStyle],
  ['idle', { fill: '#131319', border: 'rgba(255, 255, 255, 0.13)' }],
  ['meeting', { fill: 'rgba(123, 104, 238, 0.22)', border: 'rgba(123, 104, 238, 0.5)' }],
  ['break', { fill: 'rgba(255, 147, 79, 0.22)', border: 'rgba(255, 147, 79, 0.5)' }],
  ['briefing', otherStyle],
  ['broken', otherStyle],
  ['', otherStyle],
])('a %j block', (blockType, style) => {
  expect(blockStyles(statuses, tints)(blockType)).toEqual(style);
});

test('a status named "work" or "idle" overrides the built-in colours', () => {
  const styleOf = blockStyles(
    [
      { id: 'work', label: 'W', color: '#000000' },
      { id: 'idle', label: 'I', color: '#ffffff' },
    ],
    tints,
  );
  expect(styleOf('work')).toEqual({ fill: 'rgba(0, 0, 0, 0.22)', border: 'rgba(0, 0, 0, 0.5)' });
  expect(styleOf('idle')).toEqual({ fill: 'rgba(255, 255, 255, 0.22)', border: 'rgba(255, 255, 255, 0.5)' });
});

test.each(['#abc', '#12345g', 'rgb(1,2,3)', ''])('%j is no status colour', (color) => {
  expect(hexWithAlpha(color, 0.5)).toBeNull();
});

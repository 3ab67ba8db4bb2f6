// Every block type stands out from the plain track and from the working-hours band
// by the WCAG's non-text contrast (3:1) in both themes, computed from the colour
// values of the theme style sheet itself.
import { describe, expect, it } from 'vitest';
import { defaultStatuses } from '../../../runtime/permissions';
import { blockStyles, legibleStyles } from './blockStyle';
import themesCss from '../../../styles/themes.css?raw';
import { contrastRatio, legibleEdge, over, parseColor, type Rgb } from './contrast';

/** The variables of one theme's block in the style sheet. */
function themeVariables(selector: string): Record<string, string> {
  const start = themesCss.indexOf(selector);
  const body = themesCss.slice(themesCss.indexOf('{', start) + 1, themesCss.indexOf('}', start));
  return Object.fromEntries([...body.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((match) => [match[1], match[2].trim()]));
}

const themes = { dark: themeVariables(":root[data-theme='dark']"), light: themeVariables(":root[data-theme='light']") };
const statuses = [
  ...defaultStatuses,
  // Colours an administrator may pick that sit close to one theme's surfaces.
  { id: 'lunch', label: 'Lunch', color: '#FFD166' },
  { id: 'black', label: 'Black', color: '#000000' },
  { id: 'white', label: 'White', color: '#FFFFFF' },
  { id: 'grey', label: 'Grey', color: '#7F7F7F' },
];
const blockTypes = ['work', 'idle', 'something-else', ...statuses.map((status) => status.id)];
const solid = (text: string): Rgb => {
  const color = parseColor(text);
  if (!color) throw new Error(`unreadable colour ${text}`);
  return color.rgb;
};

describe.each(Object.entries(themes))('the %s theme', (_, variables) => {
  const track = solid(variables['--color-surface-2']);
  const band = over(parseColor(variables['--color-accent-soft'])!, track);
  const styleOf = legibleStyles(
    blockStyles(statuses, { surface2: variables['--color-surface-2'], borderStrong: variables['--color-border-strong'] }),
    { track: variables['--color-surface-2'], band: variables['--color-accent-soft'] },
  );

  it.each(blockTypes)('a %s block stands out from the track and from the band', (blockType) => {
    const edge = over(parseColor(styleOf(blockType).border)!, track);
    expect(contrastRatio(edge, track)).toBeGreaterThanOrEqual(3);
    expect(contrastRatio(edge, band)).toBeGreaterThanOrEqual(3);
  });
});

describe('contrast arithmetic', () => {
  it.each([
    ['#000000', '#FFFFFF', 21],
    ['#FFFFFF', '#FFFFFF', 1],
    ['#767676', '#FFFFFF', 4.54],
  ])('%s on %s is %d:1', (a, b, ratio) => expect(contrastRatio(solid(a), solid(b))).toBeCloseTo(ratio, 2));

  it('lays a translucent colour over an opaque one', () => {
    expect(over(parseColor('rgba(255, 255, 255, 0.5)')!, [0, 0, 0])).toEqual([127.5, 127.5, 127.5]);
  });

  it('leaves an edge that is legible already as it is seen', () => {
    expect(legibleEdge(parseColor('#000000')!, [[255, 255, 255]])).toEqual([0, 0, 0]);
  });

  it.each(['#abcd', 'rgb(1,2)', 'orange', ''])('%j is no colour', (text) => expect(parseColor(text)).toBeNull());
});

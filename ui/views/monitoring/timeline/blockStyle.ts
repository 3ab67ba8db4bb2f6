// Block colours by type: work and idle have their own, an inactivity status takes its
// colour, anything else is violet. A status named "work" or "idle" overrides the built-in.
import type { InactivityStatus } from '../../../runtime/permissions';
import { legibleEdge, over, parseColor, rgbText, type Rgb } from './contrast';

export interface BlockStyle {
  fill: string;
  border: string;
}

/** Colours of the current theme that the built-in idle style uses. */
export interface ThemeTints {
  /** The second surface tint. */
  surface2: string;
  /** The medium border colour. */
  borderStrong: string;
}

export const workStyle: BlockStyle = { fill: 'rgba(169, 235, 132, 0.18)', border: 'rgba(169, 235, 132, 0.4)' };
export const otherStyle: BlockStyle = { fill: 'rgba(123, 104, 238, 0.22)', border: 'rgba(123, 104, 238, 0.5)' };
export const workLegendColor = 'rgba(169, 235, 132, 0.6)';

const hexColor = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

/** "#RRGGBB" at an opacity as rgba(); null for any other text. */
export function hexWithAlpha(color: string, alpha: number): string | null {
  const match = hexColor.exec(color.trim());
  if (!match) return null;
  const [red, green, blue] = match.slice(1).map((pair) => parseInt(pair, 16));
  return `rgba(${red}, ${green}, ${blue}, ${alpha})`;
}

export function statusStyle(status: InactivityStatus): BlockStyle | null {
  const fill = hexWithAlpha(status.color, 0.22);
  const border = hexWithAlpha(status.color, 0.5);
  return fill && border ? { fill, border } : null;
}

/** The style of every block type: look up a type, fall back to `other`. */
export function blockStyles(statuses: readonly InactivityStatus[], tints: ThemeTints) {
  const byType = new Map<string, BlockStyle>([
    ['work', workStyle],
    ['idle', { fill: tints.surface2, border: tints.borderStrong }],
  ]);
  for (const status of statuses) {
    const style = statusStyle(status);
    if (style) byType.set(status.id, style);
  }
  return (blockType: string): BlockStyle => byType.get(blockType) ?? otherStyle;
}

export function statusOf(statuses: readonly InactivityStatus[], blockType: string): InactivityStatus | undefined {
  return statuses.find((status) => status.id === blockType);
}

/** The colours a block is drawn on: the plain track and the working-hours band laid over it. */
export interface TrackSurfaces {
  track: string;
  band: string;
}

/**
 * The styles as drawn: each block's edge made to stand out from both the plain
 * track and the working-hours band by the WCAG's non-text contrast, in whatever
 * theme and status colour; the fill stays as it is.
 */
export function legibleStyles(styleOf: (blockType: string) => BlockStyle, surfaces: TrackSurfaces) {
  const track = parseColor(surfaces.track);
  const band = parseColor(surfaces.band);
  if (!track) return styleOf;
  const backgrounds: Rgb[] = [track.rgb, ...(band ? [over(band, track.rgb)] : [])];
  const made = new Map<string, BlockStyle>();
  return (blockType: string): BlockStyle => {
    let style = made.get(blockType);
    if (!style) {
      const base = styleOf(blockType);
      const border = parseColor(base.border);
      style = border ? { fill: base.fill, border: rgbText(legibleEdge(border, backgrounds)) } : base;
      made.set(blockType, style);
    }
    return style;
  };
}

// Colour arithmetic for legible blocks: reading CSS colours, laying a translucent
// colour over an opaque one, and the contrast ratio of two colours as the WCAG
// defines it (relative luminance of sRGB).
export type Rgb = readonly [number, number, number];

export interface Rgba {
  rgb: Rgb;
  alpha: number;
}

const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i;
const functional = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/i;
const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** "#rgb", "#rrggbb", "rgb(…)" or "rgba(…)"; null for anything else. */
export function parseColor(text: string): Rgba | null {
  const value = text.trim();
  const hexMatch = hex.exec(value);
  if (hexMatch) {
    const digits = hexMatch[1].length === 3 ? [...hexMatch[1]].map((digit) => digit + digit) : hexMatch[1].match(/../g)!;
    const [red, green, blue] = digits.map((pair) => parseInt(pair, 16));
    return { rgb: [red, green, blue], alpha: 1 };
  }
  const match = functional.exec(value);
  if (!match) return null;
  const [red, green, blue] = match.slice(1, 4).map((part) => clamp(Number(part), 0, 255));
  return { rgb: [red, green, blue], alpha: match[4] === undefined ? 1 : clamp(Number(match[4]), 0, 1) };
}

/** The opaque colour seen where `top` is painted over `below`. */
export function over(top: Rgba, below: Rgb): Rgb {
  const mix = (channel: number) => top.rgb[channel] * top.alpha + below[channel] * (1 - top.alpha);
  return [mix(0), mix(1), mix(2)];
}

export function luminance([red, green, blue]: Rgb): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

export function contrastRatio(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/** The WCAG's least contrast of a graphic that must be told apart from its surroundings. */
export const nonTextContrast = 3;

/**
 * `color` as seen over the first background, moved toward black on light
 * backgrounds (toward white on dark ones) in small steps until it reaches
 * `minimum` against every background; its hue stays as far as it can.
 */
export function legibleEdge(color: Rgba, backgrounds: readonly Rgb[], minimum = nonTextContrast): Rgb {
  const seen = over(color, backgrounds[0]);
  const target: Rgb = luminance(backgrounds[0]) > 0.18 ? [0, 0, 0] : [255, 255, 255];
  for (let step = 0; step <= 20; step++) {
    const amount = step / 20;
    const candidate: Rgb = [0, 1, 2].map((channel) =>
      Math.round(seen[channel] + (target[channel] - seen[channel]) * amount),
    ) as unknown as Rgb;
    if (backgrounds.every((background) => contrastRatio(candidate, background) >= minimum)) return candidate;
  }
  return target;
}

export const rgbText = ([red, green, blue]: Rgb): string => `rgb(${Math.round(red)}, ${Math.round(green)}, ${Math.round(blue)})`;

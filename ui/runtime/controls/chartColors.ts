// Chart colours come from the theme's CSS variables: chart data and options may name a colour
// as "var(--name)" (or "var(--name, fallback)"), resolved against the document when drawn.

/** The value of one CSS custom property, "" when it is not set. */
export type ReadVariable = (name: string) => string;

export function documentVariables(element: Element = document.documentElement): ReadVariable {
  const style = getComputedStyle(element);
  return (name) => style.getPropertyValue(name).trim();
}

const variableReference = /^var\(\s*(--[A-Za-z0-9_-]+)\s*(?:,\s*([^)]*?)\s*)?\)$/;

/** "var(--name)" → the variable's value, else the fallback, else "transparent"; other texts as they are. */
export function resolveVariable(value: string, read: ReadVariable): string {
  const match = variableReference.exec(value.trim());
  if (!match) return value;
  return read(match[1]) || match[2] || 'transparent';
}

/** Chart configurations are shallow; anything nested deeper is left as it is. */
const maxDepth = 8;

/** A copy of `value` with every "var(--name)" text inside plain records and lists resolved. */
export function resolveVariables<T>(value: T, read: ReadVariable, depth = 0): T {
  if (typeof value === 'string') return resolveVariable(value, read) as T;
  if (depth >= maxDepth || value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) return value.map((item) => resolveVariables(item, read, depth + 1)) as T;
  if (Object.getPrototypeOf(value) !== Object.prototype) return value;
  return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, resolveVariables(item, read, depth + 1)])) as T;
}

/** The theme colours and font of every chart's axes, grid, legend and tooltip. */
export const chartTheme = {
  text: 'var(--color-text-secondary)',
  grid: 'var(--color-border)',
  tooltipBackground: 'var(--color-surface-2)',
  tooltipTitle: 'var(--color-text)',
  tooltipBody: 'var(--color-text-secondary)',
  tooltipBorder: 'var(--color-border-strong)',
  font: 'var(--font-ui)',
};

export type ChartTheme = typeof chartTheme;

/** A vertical gradient for a filled area, from `top` at the top of the plot to `bottom` at its foot. */
export function verticalGradient(top: string, bottom: string) {
  return ({ chart }: { chart: { ctx: CanvasRenderingContext2D; chartArea?: { top: number; bottom: number } } }) => {
    // The plot area is unknown until the first layout.
    if (!chart.chartArea) return top;
    const gradient = chart.ctx.createLinearGradient(0, chart.chartArea.top, 0, chart.chartArea.bottom);
    gradient.addColorStop(0, top);
    gradient.addColorStop(1, bottom);
    return gradient;
  };
}

// The Chart.js parts the console draws with, loaded with the first chart (Chart.tsx imports this
// module lazily, so the library is a chunk of its own).
import {
  ArcElement,
  BarController,
  BarElement,
  CategoryScale,
  Chart,
  DoughnutController,
  Filler,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
  type ChartComponentLike,
} from 'chart.js';
import type { ChartTheme } from './chartColors';

export type ChartKind = 'bar' | 'line' | 'doughnut';

const parts: Record<ChartKind, ChartComponentLike[]> = {
  bar: [BarController, BarElement, CategoryScale, LinearScale],
  line: [LineController, LineElement, PointElement, Filler, CategoryScale, LinearScale],
  doughnut: [DoughnutController, ArcElement],
};

Chart.register(Tooltip, Legend);
// The console's charts name their series in tooltips; a view that wants a legend turns it on.
Chart.defaults.plugins.legend.display = false;

/** Registers what a kind of chart needs (registering twice is harmless). */
export function registerKind(kind: ChartKind): void {
  Chart.register(...parts[kind]);
}

/** Every chart takes its text, grid and tooltip colours from the current theme. */
export function applyTheme(theme: ChartTheme): void {
  const defaults = Chart.defaults;
  defaults.color = theme.text;
  defaults.borderColor = theme.grid;
  defaults.font.family = theme.font;
  const tooltip = defaults.plugins.tooltip;
  tooltip.backgroundColor = theme.tooltipBackground;
  tooltip.titleColor = theme.tooltipTitle;
  tooltip.bodyColor = theme.tooltipBody;
  tooltip.borderColor = theme.tooltipBorder;
  tooltip.borderWidth = 1;
}

export { Chart };

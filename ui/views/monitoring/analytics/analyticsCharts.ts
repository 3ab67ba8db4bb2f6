// The analytics page's three charts as Chart.js data and options. Colours may name
// theme variables; the chart control resolves them and redraws on a theme switch.
import type { ChartData, ChartOptions, TooltipItem } from 'chart.js';
import { verticalGradient } from '../../../runtime/controls/chartColors';
import type { Analytics } from '../../../runtime/server/analytics';

export interface SeriesNames {
  work: string;
  breakPct: string;
  idle: string;
}

const green = '#A9EB84';

// The axis takes the width its names need; only a name longer than this is cut.
const groupAxisChars = 28;

/** A group name for the axis: a very long one ends in an ellipsis rather than losing its start. */
export function groupAxisLabel(name: string): string {
  return name.length > groupAxisChars ? `${name.slice(0, groupAxisChars - 1).trimEnd()}…` : name;
}

/** One horizontal bar per group: work, break and idle stacked, in percent. */
export function groupChart(groups: Analytics['productivityByGroup'], names: SeriesNames) {
  const data: ChartData<'bar'> = {
    labels: groups.map((group) => group.name),
    datasets: [
      { label: names.work, data: groups.map((group) => group.work), backgroundColor: 'rgba(169,235,132,0.6)' },
      { label: names.breakPct, data: groups.map((group) => group.breakPct), backgroundColor: 'rgba(255,147,79,0.6)' },
      {
        label: names.idle,
        data: groups.map((group) => group.idle),
        backgroundColor: 'var(--color-text-muted)',
        borderRadius: { topRight: 4, bottomRight: 4 },
        borderSkipped: false,
      },
    ],
  };
  const options: ChartOptions<'bar'> = {
    indexAxis: 'y',
    scales: {
      x: { stacked: true, min: 0, max: 100 },
      y: {
        stacked: true,
        ticks: {
          callback(value) {
            return groupAxisLabel(this.getLabelForValue(Number(value)));
          },
        },
      },
    },
    plugins: {
      // The segments' names and colours, under the bars.
      legend: { display: true, position: 'bottom', labels: { usePointStyle: true, pointStyle: 'circle', boxWidth: 8, boxHeight: 8 } },
      tooltip: {
        usePointStyle: true,
        callbacks: { label: (item: TooltipItem<'bar'>) => ` ${item.dataset.label}: ${item.parsed.x}%` },
      },
    },
  };
  return { data, options };
}

/** A smooth green area over a category axis, shared by the hourly and the trend chart. */
function area(labels: string[], values: number[], topAlpha: number) {
  return {
    labels,
    datasets: [
      {
        data: values,
        borderColor: green,
        borderWidth: 2,
        tension: 0.4,
        fill: true,
        backgroundColor: verticalGradient(`rgba(169,235,132,${topAlpha})`, 'rgba(169,235,132,0)'),
      },
    ],
  };
}

const valueTooltip = {
  tooltip: { displayColors: false, callbacks: { label: (item: TooltipItem<'line'>) => String(item.parsed.y) } },
};

/** Active users per hour; every third hour is labelled. */
export function hourlyChart(hours: Analytics['activityByHour']) {
  const base = area(
    hours.map((entry) => entry.hour),
    hours.map((entry) => entry.users),
    0.3,
  );
  const data: ChartData<'line'> = { ...base, datasets: base.datasets.map((set) => ({ ...set, pointRadius: 0, pointHoverRadius: 4 })) };
  const options: ChartOptions<'line'> = {
    interaction: { mode: 'index', intersect: false },
    scales: {
      x: {
        grid: { display: false },
        ticks: {
          autoSkip: false,
          maxRotation: 0,
          callback(value, index) {
            return index % 3 === 0 ? this.getLabelForValue(Number(value)) : '';
          },
        },
      },
      y: { beginAtZero: true },
    },
    plugins: valueTooltip,
  };
  return { data, options };
}

/** Productivity per day (or hour, today) on a 0-100 axis with dots. */
export function trendChart(trend: Analytics['trend']) {
  const base = area(
    trend.map((entry) => entry.day),
    trend.map((entry) => entry.productivity),
    0.2,
  );
  const data: ChartData<'line'> = {
    ...base,
    datasets: base.datasets.map((set) => ({
      ...set,
      pointRadius: 4,
      pointHoverRadius: 6,
      pointBackgroundColor: green,
      pointBorderColor: green,
      pointHoverBorderColor: 'var(--color-bg)',
      pointHoverBorderWidth: 2,
    })),
  };
  const options: ChartOptions<'line'> = {
    interaction: { mode: 'index', intersect: false },
    scales: { x: { grid: { display: false } }, y: { min: 0, max: 100 } },
    plugins: valueTooltip,
  };
  return { data, options };
}

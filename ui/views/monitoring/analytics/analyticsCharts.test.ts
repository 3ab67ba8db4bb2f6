import { describe, expect, it } from 'vitest';
import { groupAxisLabel, groupChart } from './analyticsCharts';

describe('the group axis', () => {
  it.each([
    ['Sales Team', 'Sales Team'],
    ['Customer Support', 'Customer Support'],
    ['Research and Development', 'Research and Development'],
    ['Twenty-eight characters long', 'Twenty-eight characters long'],
    ['Regional Customer Success Operations', 'Regional Customer Success O…'],
  ])('shows %j as %j', (name, shown) => {
    expect(groupAxisLabel(name)).toBe(shown);
  });

  it('shortens the names on the axis only; the data keeps them whole for the tooltip', () => {
    const groups = [{ name: 'Regional Customer Success Operations', work: 70, breakPct: 20, idle: 10 }];
    const { data, options } = groupChart(groups as never, { work: 'Work', breakPct: 'Break', idle: 'Idle' });
    const scale = { getLabelForValue: (index: number) => data.labels![index] as string };
    const callback = options.scales!.y!.ticks!.callback as (this: typeof scale, value: number) => string;
    expect(callback.call(scale, 0)).toBe('Regional Customer Success O…');
    expect(data.labels).toEqual(['Regional Customer Success Operations']);
  });
});

it('names its three segments in a legend, in the order they are stacked', () => {
  const { data, options } = groupChart([], { work: 'Work', breakPct: 'Break', idle: 'Idle' });
  expect(options.plugins?.legend?.display).toBe(true);
  expect(data.datasets.map((set) => set.label)).toEqual(['Work', 'Break', 'Idle']);
});

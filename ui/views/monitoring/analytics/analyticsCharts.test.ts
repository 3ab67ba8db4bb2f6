import { describe, expect, it } from 'vitest';
import { groupAxisLabel, groupChart } from './analyticsCharts';

describe('the group axis', () => {
  it.each([
    ['Sales Team', 'Sales Team'],
    ['Eleven char', 'Eleven char'],
    ['Customer Support', 'Customer S…'],
    ['Research and Development', 'Research a…'],
  ])('shows %j as %j', (name, shown) => {
    expect(groupAxisLabel(name)).toBe(shown);
  });

  it('shortens the names on the axis only; the data keeps them whole for the tooltip', () => {
    const groups = [{ name: 'Customer Support', work: 70, breakPct: 20, idle: 10 }];
    const { data, options } = groupChart(groups as never, { work: 'Work', breakPct: 'Break', idle: 'Idle' });
    const scale = { getLabelForValue: (index: number) => data.labels![index] as string };
    const callback = options.scales!.y!.ticks!.callback as (this: typeof scale, value: number) => string;
    expect(callback.call(scale, 0)).toBe('Customer S…');
    expect(data.labels).toEqual(['Customer Support']);
  });
});

import { describe, expect, it } from 'vitest';
import { applyTheme, Chart, registerKind, type ChartKind } from './chartEngine';
import { chartTheme } from './chartColors';

describe('chart engine', () => {
  it.each<[ChartKind, string]>([
    ['bar', 'bar'],
    ['line', 'line'],
    ['doughnut', 'doughnut'],
  ])('registers the %s controller', (kind, controller) => {
    registerKind(kind);
    expect(Chart.registry.getController(controller)).toBeDefined();
  });

  it('hides legends unless a chart asks for one', () => {
    expect(Chart.defaults.plugins.legend.display).toBe(false);
  });

  it('takes text, grid and tooltip colours from the theme', () => {
    applyTheme({ ...chartTheme, text: '#111111', grid: '#222222', tooltipBackground: '#333333' });
    expect([Chart.defaults.color, Chart.defaults.borderColor, Chart.defaults.plugins.tooltip.backgroundColor]).toEqual([
      '#111111',
      '#222222',
      '#333333',
    ]);
  });
});

import { describe, expect, it, vi } from 'vitest';
import { resolveVariable, resolveVariables, verticalGradient } from './chartColors';

const theme: Record<string, string> = { '--color-accent': '#7b68ee', '--color-border': 'rgba(255, 255, 255, 0.07)' };
const read = (name: string) => theme[name] ?? '';

describe('resolveVariable', () => {
  it.each([
    ['var(--color-accent)', '#7b68ee'],
    [' var( --color-border ) ', 'rgba(255, 255, 255, 0.07)'],
    ['var(--missing, #a9eb84)', '#a9eb84'],
    ['var(--missing)', 'transparent'],
    ['rgba(169,235,132,0.6)', 'rgba(169,235,132,0.6)'],
    ['#ff6f6e', '#ff6f6e'],
    ['var(--color-accent) red', 'var(--color-accent) red'],
  ])('%s → %s', (value, colour) => expect(resolveVariable(value, read)).toBe(colour));
});

describe('resolveVariables', () => {
  it('resolves the texts inside records and lists and keeps everything else', () => {
    const scriptable = () => 'red';
    const data = {
      labels: ['Mon', 'Tue'],
      datasets: [{ data: [1, 2], backgroundColor: ['var(--color-accent)', '#fff'], borderColor: scriptable, hidden: false }],
    };
    expect(resolveVariables(data, read)).toEqual({
      labels: ['Mon', 'Tue'],
      datasets: [{ data: [1, 2], backgroundColor: ['#7b68ee', '#fff'], borderColor: scriptable, hidden: false }],
    });
    expect(data.datasets[0].backgroundColor[0]).toBe('var(--color-accent)');
  });

  it('leaves anything nested too deep as it is', () => {
    let deep: unknown = 'var(--color-accent)';
    for (let i = 0; i < 20; i++) deep = [deep];
    expect(JSON.stringify(resolveVariables(deep, read))).toBe(JSON.stringify(deep));
    expect(resolveVariables([['var(--color-accent)']], read)).toEqual([['#7b68ee']]);
  });
});

describe('verticalGradient', () => {
  it('runs from the top colour at the plot top to the bottom colour at its foot', () => {
    const addColorStop = vi.fn();
    const createLinearGradient = vi.fn(() => ({ addColorStop }));
    const ctx = { createLinearGradient } as unknown as CanvasRenderingContext2D;
    const fill = verticalGradient('rgba(169,235,132,0.3)', 'rgba(169,235,132,0)');
    expect(fill({ chart: { ctx } })).toBe('rgba(169,235,132,0.3)');
    fill({ chart: { ctx, chartArea: { top: 10, bottom: 190 } } });
    expect(createLinearGradient).toHaveBeenCalledWith(0, 10, 0, 190);
    expect(addColorStop.mock.calls).toEqual([
      [0, 'rgba(169,235,132,0.3)'],
      [1, 'rgba(169,235,132,0)'],
    ]);
  });
});

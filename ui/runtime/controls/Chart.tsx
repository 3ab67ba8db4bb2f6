import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { Chart as ChartInstance, ChartConfiguration, ChartData, ChartOptions } from 'chart.js';
import { useTheme } from '../theme';
import { chartTheme, documentVariables, resolveVariables } from './chartColors';
import type { ChartKind } from './chartEngine';
import './Chart.css';

type Engine = typeof import('./chartEngine');

export interface ChartProps<K extends ChartKind> {
  kind: K;
  /** Colours may be theme variables: "var(--color-accent)". Keep it stable (useMemo): a new object redraws. */
  data: ChartData<K>;
  options?: ChartOptions<K>;
  /** In pixels; the chart fills the width of its box. */
  height: number;
  className?: string;
  testId?: string;
}

function reducedMotion(): boolean {
  return window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
}

function configuration<K extends ChartKind>(
  kind: K,
  data: ChartData<K>,
  options: ChartOptions<K> | undefined,
): ChartConfiguration<K> & { options: ChartOptions<K> } {
  const read = documentVariables();
  return {
    type: kind,
    data: resolveVariables(data, read),
    options: {
      responsive: true,
      maintainAspectRatio: false,
      ...resolveVariables(options, read),
      ...(reducedMotion() ? { animation: false } : {}),
    },
  } as ChartConfiguration<K> & { options: ChartOptions<K> };
}

/**
 * A Chart.js chart, drawn anew when the theme or the kind changes and updated in place when the
 * data or options change. The library loads with the first chart shown.
 */
export function Chart<K extends ChartKind>({ kind, data, options, height, className = '', testId }: ChartProps<K>) {
  const { theme } = useTheme();
  const canvas = useRef<HTMLCanvasElement>(null);
  const chart = useRef<ChartInstance<K> | null>(null);
  const latest = useRef({ data, options });
  useLayoutEffect(() => {
    latest.current = { data, options };
  });
  const [engine, setEngine] = useState<Engine | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let shown = true;
    import('./chartEngine').then(
      (loaded) => shown && setEngine(loaded),
      () => shown && setFailed(true),
    );
    return () => {
      shown = false;
    };
  }, []);

  useEffect(() => {
    if (!engine || !canvas.current) return;
    try {
      engine.registerKind(kind);
      engine.applyTheme(resolveVariables(chartTheme, documentVariables()));
      const { data: current, options: currentOptions } = latest.current;
      chart.current = new engine.Chart(canvas.current, configuration(kind, current, currentOptions));
      setFailed(false);
    } catch {
      setFailed(true);
    }
    return () => {
      chart.current?.destroy();
      chart.current = null;
    };
  }, [engine, kind, theme]);

  useEffect(() => {
    const drawn = chart.current;
    if (!drawn) return;
    const next = configuration(kind, data, options);
    try {
      drawn.data = next.data;
      drawn.options = next.options;
      drawn.update();
      setFailed(false);
    } catch {
      setFailed(true);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the kind is read, not watched: a new kind draws a new chart above.
  }, [data, options]);

  return (
    <div className={`kx-chart ${failed ? 'is-failed' : ''} ${className}`} style={{ height }} data-testid={testId}>
      <canvas ref={canvas} role="img" />
    </div>
  );
}

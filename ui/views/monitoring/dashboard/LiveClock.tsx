import { useLayoutEffect, useRef } from 'react';
import { clockText } from './clock';

/**
 * The local time, redrawn at each new second by itself alone: the tick writes
 * the text straight into its element, so nothing else renders once a second.
 */
export function LiveClock({ locale }: { locale: string }) {
  const clock = useRef<HTMLTimeElement>(null);
  useLayoutEffect(() => {
    let timer = 0;
    const tick = () => {
      const now = new Date();
      const element = clock.current;
      if (element) {
        element.textContent = clockText(now, locale);
        element.dateTime = now.toISOString();
      }
      timer = window.setTimeout(tick, 1000 - (now.getTime() % 1000));
    };
    tick();
    return () => window.clearTimeout(timer);
  }, [locale]);
  return <time ref={clock} className="dashboard-clock" data-testid="dashboard-clock" />;
}

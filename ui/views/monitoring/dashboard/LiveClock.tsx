import { useEffect, useState } from 'react';
import { clockText } from './clock';

/** The local time, redrawn every second by itself alone. */
export function LiveClock({ locale }: { locale: string }) {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 1000);
    return () => clearInterval(timer);
  }, []);
  return (
    <time className="dashboard-clock" dateTime={now.toISOString()} data-testid="dashboard-clock">
      {clockText(now, locale)}
    </time>
  );
}

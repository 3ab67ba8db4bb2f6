import './Dot.css';
// A small round marker of a state: an alert's severity, presence.

export type DotTone = 'info' | 'warning' | 'critical' | 'online' | 'idle';

export const Dot = ({ tone }: { tone: DotTone }) => <span className={`kx-dot kx-dot--${tone}`} />;

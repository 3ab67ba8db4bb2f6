// The calm line a list shows when it has nothing to show.
import type { ReactNode } from 'react';
import './EmptyState.css';

export function EmptyState({ icon, text, testId }: { icon?: ReactNode; text: string; testId?: string }) {
  return (
    <div className="kx-empty" data-testid={testId}>
      {icon}
      <span>{text}</span>
    </div>
  );
}

// A square button that shows only an icon; its label is its name and tooltip.
import type { ButtonHTMLAttributes, ReactNode } from 'react';
import './IconButton.css';

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'children'> {
  label: string;
  children: ReactNode;
  /** A bordered tile (the row actions of cards and tables) instead of a bare icon. */
  framed?: boolean;
  /** The colour it takes under the pointer. */
  tone?: 'danger' | 'safe';
  testId?: string;
}

export function IconButton({ label, children, framed, tone, testId, className, type = 'button', ...button }: IconButtonProps) {
  const classes = ['kx-icon-button', framed && 'kx-icon-button--framed', tone && `kx-icon-button--${tone}`, className]
    .filter(Boolean)
    .join(' ');
  return (
    <button type={type} className={classes} {...button} aria-label={label} title={label} data-testid={testId}>
      {children}
    </button>
  );
}

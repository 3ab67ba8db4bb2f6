// The console's text button in its variants; while `busy` it shows a spinner.
import type { ButtonHTMLAttributes } from 'react';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** "danger": an outlined button for an action that destroys. */
  variant?: 'primary' | 'secondary' | 'ghost' | 'danger';
  size?: 'small';
  /** The full width of its container. */
  block?: boolean;
  /** Takes the free space of its row. */
  grow?: boolean;
  busy?: boolean;
  testId?: string;
}

export function Button({
  variant = 'secondary',
  size,
  block,
  grow,
  busy,
  testId,
  className,
  type = 'button',
  children,
  ...button
}: ButtonProps) {
  const classes = ['button', `button--${variant}`, size && `button--${size}`, block && 'button--block', grow && 'button--grow', className]
    .filter(Boolean)
    .join(' ');
  return (
    <button type={type} className={classes} {...button} data-testid={testId}>
      {busy && <span className="spinner" aria-hidden />}
      {children}
    </button>
  );
}

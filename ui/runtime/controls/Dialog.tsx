import { useId, useLayoutEffect, useRef, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../i18n';
import { CloseIcon } from '../icons';
import { IconButton } from './IconButton';
import './Dialog.css';

export interface DialogProps {
  title: ReactNode;
  /** Drawn above the title. */
  icon?: ReactNode;
  children?: ReactNode;
  /** The action buttons, right-aligned below the body. */
  footer?: ReactNode;
  /** Escape or a click on the backdrop. */
  onClose: () => void;
  /** False while an action runs: Escape and the backdrop then do nothing. */
  dismissible?: boolean;
  size?: 'sm' | 'md' | 'lg';
  /** A width in pixels instead of the size's. */
  width?: number;
  /** A close button at the top right. */
  closeButton?: boolean;
  className?: string;
  testId?: string;
}

const focusableSelector = [
  'a[href]',
  'button:not(:disabled)',
  'input:not(:disabled)',
  'select:not(:disabled)',
  'textarea:not(:disabled)',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

/**
 * Where Tab (or Shift+Tab) moves the focus among `count` focusable elements when the element at
 * `index` has it (-1: none of them): the index to focus, or null when the browser's own step
 * stays inside.
 */
export function tabStop(count: number, index: number, backwards: boolean): number | null {
  if (backwards) return index <= 0 ? count - 1 : null;
  return index < 0 || index === count - 1 ? 0 : null;
}

/** Keeps Tab and Shift+Tab cycling through the focusable elements of `card`. */
function trapTab(event: KeyboardEvent, card: HTMLElement): void {
  const items = Array.from(card.querySelectorAll<HTMLElement>(focusableSelector));
  const active = document.activeElement;
  const target = tabStop(
    items.length,
    items.findIndex((item) => item === active),
    event.shiftKey,
  );
  if (target === null) return;
  event.preventDefault();
  (items[target] ?? card).focus();
}

/**
 * A modal card over a dimmed backdrop, shown while it is rendered. It takes the focus when it
 * opens (the element marked data-autofocus, else the card) and gives it back to the opener when
 * it closes.
 */
export function Dialog({
  title,
  icon,
  children,
  footer,
  onClose,
  dismissible = true,
  size = 'md',
  width,
  closeButton = false,
  className = '',
  testId,
}: DialogProps) {
  const { t } = useI18n();
  const card = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const pressOnBackdrop = useRef(false);

  useLayoutEffect(() => {
    const opener = document.activeElement;
    const node = card.current;
    (node?.querySelector<HTMLElement>('[data-autofocus]') ?? node)?.focus();
    return () => {
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    // Handled here only, so that a dialog under this one or a page's key handler never sees the key.
    if (event.key === 'Escape') {
      event.stopPropagation();
      if (dismissible) onClose();
    } else if (event.key === 'Tab' && card.current) {
      event.stopPropagation();
      trapTab(event, card.current);
    }
  };

  // A click closes only when it both starts and ends on the backdrop itself, so that a text
  // selection dragged out of the card does not close it.
  const onBackdropPress = (event: MouseEvent) => {
    pressOnBackdrop.current = event.target === event.currentTarget;
    // Keeps the focus inside the card.
    if (pressOnBackdrop.current) event.preventDefault();
  };
  const onBackdropClick = (event: MouseEvent) => {
    if (dismissible && pressOnBackdrop.current && event.target === event.currentTarget) onClose();
    pressOnBackdrop.current = false;
  };

  const dialog = (
    <div className="kx-dialog-backdrop" data-no-drag onMouseDown={onBackdropPress} onClick={onBackdropClick}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={`kx-dialog kx-dialog--${size} ${className}`}
        style={width === undefined ? undefined : { maxWidth: width }}
        onKeyDown={onKeyDown}
        data-testid={testId}
      >
        <div className="kx-dialog__head">
          {icon && <div className="kx-dialog__icon">{icon}</div>}
          <h2 id={titleId} className="kx-dialog__title">
            {title}
          </h2>
          {closeButton && (
            <IconButton
              className="kx-dialog__close"
              onClick={onClose}
              disabled={!dismissible}
              label={t('common.close')}
              testId={testId && `${testId}-close`}
            >
              <CloseIcon />
            </IconButton>
          )}
        </div>
        {children !== undefined && <div className="kx-dialog__body">{children}</div>}
        {footer && <div className="kx-dialog__footer">{footer}</div>}
      </div>
    </div>
  );
  // Without a document (rendering to text) there is no body to portal into.
  return typeof document === 'undefined' ? dialog : createPortal(dialog, document.body);
}

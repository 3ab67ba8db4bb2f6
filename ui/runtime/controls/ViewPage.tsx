// The frame of every page beside the sidebar: title, subtitle, actions, content.
import type { ReactNode } from 'react';
import { useI18n } from '../../i18n';
import { WarningIcon } from '../icons';
import './ViewPage.css';

export interface ViewPageProps {
  title: string;
  /** Drawn before the title. */
  icon?: ReactNode;
  subtitle?: ReactNode;
  /** Controls at the right of the title. */
  actions?: ReactNode;
  className?: string;
  /** Extra attributes that tests read (data-state, data-loads, ...). */
  data?: Record<`data-${string}`, string | number | boolean | undefined>;
  testId: string;
  /** Why the page's data did not load, in the server's words (serverWords); shown above the content. */
  problem?: string | null;
  /** A bar under the page for its actions, outside the scrolling content so it never covers any. */
  footer?: ReactNode;
  children: ReactNode;
}

export function ViewPage({ title, icon, subtitle, actions, className, data, testId, problem, footer, children }: ViewPageProps) {
  const { t } = useI18n();
  const classes = `kx-view${footer ? ' kx-view--with-footer' : ''}${className ? ` ${className}` : ''}`;
  const content = (
    <>
      <div className="kx-view__head">
        <div>
          <h1 className="kx-view__title">
            {icon && <span className="kx-view__icon">{icon}</span>}
            {title}
          </h1>
          {subtitle !== undefined && <div className="kx-view__subtitle">{subtitle}</div>}
        </div>
        {actions}
      </div>
      {problem && (
        <div className="kx-view__problem" role="alert" data-testid="view-problem">
          <WarningIcon size={18} />
          <span>{t('common.loadFailed', { err: problem })}</span>
        </div>
      )}
      {children}
    </>
  );
  if (!footer) {
    return (
      <div className={classes} data-testid={testId} {...data}>
        {content}
      </div>
    );
  }
  return (
    <div className={classes} data-testid={testId} {...data}>
      <div className="kx-view__scroll">{content}</div>
      <div className="kx-view__footer">
        <div className="kx-view__footer-inner">{footer}</div>
      </div>
    </div>
  );
}

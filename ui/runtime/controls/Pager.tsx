import type { ReactNode } from 'react';
import { useI18n } from '../../i18n';
import { ChevronLeftIcon, ChevronRightIcon, ChevronsLeftIcon, ChevronsRightIcon } from '../icons';
import { currentPage, pageCount, pageRange, pagerShown, pageWindow, type PagerState } from './pagerModel';
import './Pager.css';

export interface PagerProps {
  total: number;
  page: number;
  pageSize: number;
  /** A new page, or a new page size together with page 1. */
  onChange: (next: PagerState) => void;
  /** First and last page buttons beside previous and next. */
  edges?: boolean;
  /** The page sizes offered under "Per page:"; no choice when absent. */
  pageSizes?: readonly number[];
  testId?: string;
}

/** Range text, page buttons and an optional page-size choice; nothing when everything fits on one page. */
export function Pager({ total, page, pageSize, onChange, edges = true, pageSizes, testId = 'pager' }: PagerProps) {
  const { t } = useI18n();
  if (!pagerShown(total, pageSize)) return null;
  const pages = pageCount(total, pageSize);
  const current = currentPage(total, pageSize, page);
  const go = (next: number) => onChange({ page: next, pageSize });

  const step = (target: number, label: string, icon: ReactNode, id: string) => (
    <button
      type="button"
      className="kx-pager__button"
      disabled={target === current}
      onClick={() => go(target)}
      aria-label={label}
      data-testid={`${testId}-${id}`}
    >
      {icon}
    </button>
  );

  return (
    <nav className="kx-pager" data-testid={testId}>
      <span className="kx-pager__range">{t('pagination.range', pageRange(total, pageSize, current))}</span>
      <div className="kx-pager__pages">
        {edges && step(1, t('pagination.first'), <ChevronsLeftIcon />, 'first')}
        {step(Math.max(1, current - 1), t('pagination.previous'), <ChevronLeftIcon />, 'previous')}
        {pageWindow(total, pageSize, current).map((number) => (
          <button
            key={number}
            type="button"
            className={`kx-pager__button kx-pager__number ${number === current ? 'is-current' : ''}`}
            aria-current={number === current ? 'page' : undefined}
            onClick={() => number !== current && go(number)}
            data-testid={`${testId}-page`}
          >
            {number}
          </button>
        ))}
        {step(Math.min(pages, current + 1), t('pagination.next'), <ChevronRightIcon />, 'next')}
        {edges && step(pages, t('pagination.last'), <ChevronsRightIcon />, 'last')}
      </div>
      {pageSizes && pageSizes.length > 0 && (
        <div className="kx-pager__sizes">
          <span>{t('pagination.perPage')}</span>
          {pageSizes.map((size) => (
            <button
              key={size}
              type="button"
              className={`kx-pager__button kx-pager__size ${size === pageSize ? 'is-current' : ''}`}
              aria-pressed={size === pageSize}
              onClick={() => onChange({ page: 1, pageSize: size })}
              data-testid={`${testId}-size`}
            >
              {size}
            </button>
          ))}
        </div>
      )}
    </nav>
  );
}

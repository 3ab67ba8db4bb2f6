// Language flags drawn on a 60 × 40 grid, shown at a given width and two thirds of it in height.
import type { ReactNode } from 'react';
import type { Lang } from '../../i18n';
import './Flag.css';

const drawings: Record<Lang, ReactNode> = {
  en: (
    <>
      <rect width="60" height="40" fill="#012169" />
      <path d="M0 0L60 40M60 0L0 40" stroke="#ffffff" strokeWidth="6" />
      <path d="M0 0L60 40M60 0L0 40" stroke="#C8102E" strokeWidth="3" />
      <path d="M30 0v40M0 20h60" stroke="#ffffff" strokeWidth="10" />
      <path d="M30 0v40M0 20h60" stroke="#C8102E" strokeWidth="6" />
    </>
  ),
  es: (
    <>
      <rect width="60" height="40" fill="#AA151B" />
      <rect y="10" width="60" height="20" fill="#F1BF00" />
    </>
  ),
  uk: (
    <>
      <rect width="60" height="20" fill="#0057B7" />
      <rect y="20" width="60" height="20" fill="#FFDD00" />
    </>
  ),
};

export function Flag({ lang, width }: { lang: Lang; width: number }) {
  return (
    <svg className="flag" width={width} height={Math.round((width * 2) / 3)} viewBox="0 0 60 40" preserveAspectRatio="none" aria-hidden>
      {drawings[lang]}
    </svg>
  );
}

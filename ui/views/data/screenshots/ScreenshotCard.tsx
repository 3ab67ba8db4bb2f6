import type { Ref } from 'react';
import { useI18n } from '../../../i18n';
import { formatServerDateTime } from '../../../runtime/dates';
import { SearchIcon } from '../../../runtime/icons';
import { cutText } from '../../../runtime/text';
import type { ScreenshotRow } from './screenshotsModel';

const cardTitleLength = 30;

export interface ScreenshotCardProps {
  row: ScreenshotRow;
  unknown: string;
  thumbnail: string | undefined;
  cardRef: Ref<HTMLButtonElement>;
  onOpen: () => void;
}

/** One screenshot in the grid: the thumbnail once it is loaded, its badges, who and when. */
export function ScreenshotCard({ row, unknown, thumbnail, cardRef, onOpen }: ScreenshotCardProps) {
  const { t } = useI18n();
  const s3 = row.storage === 's3';
  return (
    <button type="button" ref={cardRef} className="screenshots-card" data-id={row.id} onClick={onOpen} data-testid="screenshot-card">
      <div className="screenshots-card__thumb">
        {thumbnail ? (
          <img className="screenshots-card__image" src={thumbnail} alt="" data-testid="screenshot-thumbnail" />
        ) : (
          <span className="screenshots-card__loading">{t('screenshots.thumbLoading')}</span>
        )}
        <span className="screenshots-card__zoom">
          <SearchIcon size={22} />
        </span>
        <span
          className={`screenshots-badge screenshots-badge--storage ${s3 ? 'is-s3' : ''}`}
          title={t(s3 ? 'screenshots.storage.tooltipS3' : 'screenshots.storage.tooltipLocal')}
        >
          {t(s3 ? 'screenshots.storage.s3' : 'screenshots.storage.local')}
        </span>
        <span className="screenshots-badge screenshots-badge--app">
          {row.appName}
          {row.windowTitle && ` • ${cutText(row.windowTitle, cardTitleLength)}`}
        </span>
      </div>
      <div className="screenshots-card__meta">
        <span className="screenshots-card__user">{row.userName ?? unknown}</span>
        <span className="screenshots-card__time">{formatServerDateTime(row.timestamp)}</span>
      </div>
    </button>
  );
}

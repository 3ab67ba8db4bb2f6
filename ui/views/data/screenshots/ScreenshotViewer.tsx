// The full-size viewer over the page: steps through the rows of the current page with the
// arrows or the Left and Right keys, closes with Escape or a click beside the picture.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../../i18n';
import { formatServerDateTime } from '../../../runtime/dates';
import { ChevronLeftIcon, ChevronRightIcon, CloseIcon } from '../../../runtime/icons';
import { fullImageStore, stepFrom, type ScreenshotRow } from './screenshotsModel';

export interface ScreenshotViewerProps {
  rows: readonly ScreenshotRow[];
  row: ScreenshotRow;
  unknown: string;
  /** Shown blurred while the full image loads. */
  thumbnail: string | undefined;
  onSelect: (id: string) => void;
  onClose: () => void;
}

/** The full image of `id`: from the cache at once, else once it has arrived. */
function useFullImage(rows: readonly ScreenshotRow[], id: string): string | undefined {
  const [arrived, setArrived] = useState<{ id: string; image: string } | null>(null);
  useEffect(() => {
    let current = true;
    if (fullImageStore.cached(id) !== undefined) {
      fullImageStore.prefetchNeighbours(rows, id);
    } else {
      fullImageStore
        .fetch(id)
        .then(
          (image) => current && setArrived({ id, image }),
          () => undefined,
        )
        .finally(() => current && fullImageStore.prefetchNeighbours(rows, id));
    }
    return () => {
      current = false;
    };
  }, [rows, id]);
  return fullImageStore.cached(id) ?? (arrived?.id === id ? arrived.image : undefined);
}

export function ScreenshotViewer({ rows, row, unknown, thumbnail, onSelect, onClose }: ScreenshotViewerProps) {
  const { t } = useI18n();
  const image = useFullImage(rows, row.id);
  const previous = stepFrom(rows, row.id, -1);
  const next = stepFrom(rows, row.id, 1);
  const name = row.userName ?? unknown;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const target = { ArrowLeft: previous, ArrowRight: next }[event.key];
      if (event.key === 'Escape') onClose();
      else if (target) onSelect(target);
      else return;
      event.preventDefault();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [previous, next, onSelect, onClose]);

  return createPortal(
    <div
      className="screenshots-viewer"
      data-no-drag
      onClick={(event) => event.target === event.currentTarget && onClose()}
      data-testid="screenshot-viewer"
      data-id={row.id}
    >
      <button
        type="button"
        className="screenshots-viewer__close"
        onClick={onClose}
        aria-label={t('common.close')}
        data-testid="viewer-close"
      >
        <CloseIcon size={22} />
      </button>
      <button
        type="button"
        className="screenshots-viewer__step screenshots-viewer__step--previous"
        disabled={!previous}
        onClick={() => previous && onSelect(previous)}
        aria-label={t('screenshots.previous')}
        data-testid="viewer-previous"
      >
        <ChevronLeftIcon size={28} />
      </button>
      <div className="screenshots-viewer__content">
        <div className="screenshots-viewer__frame">
          {image ? (
            <img className="screenshots-viewer__image" src={image} alt={`${name} - ${row.appName}`} data-testid="viewer-image" />
          ) : thumbnail ? (
            <img
              className="screenshots-viewer__image screenshots-viewer__image--blurred"
              src={thumbnail}
              alt={`${name} - ${row.appName}`}
            />
          ) : (
            <span className="screenshots-viewer__loading">{t('screenshots.thumbLoading')}</span>
          )}
        </div>
        <div className="screenshots-viewer__info">
          <strong>{name}</strong>
          <span>{formatServerDateTime(row.timestamp)}</span>
          <span>
            {row.appName}
            {row.windowTitle && ` • ${row.windowTitle}`}
          </span>
          {row.groupName && <span>{row.groupName}</span>}
          <span>{t(row.storage === 's3' ? 'screenshots.storage.labelS3' : 'screenshots.storage.labelLocal')}</span>
        </div>
      </div>
      <button
        type="button"
        className="screenshots-viewer__step screenshots-viewer__step--next"
        disabled={!next}
        onClick={() => next && onSelect(next)}
        aria-label={t('screenshots.next')}
        data-testid="viewer-next"
      >
        <ChevronRightIcon size={28} />
      </button>
    </div>,
    document.body,
  );
}

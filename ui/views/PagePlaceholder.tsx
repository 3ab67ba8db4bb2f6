// Stand-in for a page whose view is not part of this build yet: the page's
// icon and title over a calm outline of a page, so the frame stays complete.
import '../styles/views.css';
import { PageIcon } from '../frame/main/icons';
import { useI18n } from '../i18n';
import type { PageId } from '../runtime/permissions';

export function PagePlaceholder({ page }: { page: PageId }) {
  const { t } = useI18n();
  return (
    <div className="view-page page-placeholder" data-testid={`view-${page}`} data-placeholder>
      <div className="view-head">
        <h1 className="view-title">{t(`sidebar.${page}`)}</h1>
      </div>
      <div className="page-placeholder__stage">
        <div className="page-placeholder__emblem">
          <PageIcon page={page} size={34} />
        </div>
        <div className="page-placeholder__sketch" aria-hidden>
          <span />
          <span />
          <span />
        </div>
      </div>
    </div>
  );
}

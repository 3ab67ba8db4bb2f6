// Stand-in for a page whose view is not part of this build yet: the page's
// icon and title over a still outline of a page, so the frame stays complete.
import type { ComponentType } from 'react';
import { useI18n, type TranslationKey } from '../i18n';
import { ViewPage } from '../runtime/controls/ViewPage';
import type { IconComponent } from '../runtime/icons';
import './PagePlaceholder.css';

export function placeholderView(titleKey: TranslationKey, Icon: IconComponent, testName: string): ComponentType {
  const View = () => {
    const { t } = useI18n();
    return (
      <ViewPage title={t(titleKey)} testId={`view-${testName}`} data={{ 'data-placeholder': true }}>
        <div className="page-placeholder">
          <div className="page-placeholder__emblem">
            <Icon size={34} />
          </div>
          <div className="page-placeholder__sketch" aria-hidden>
            <span />
            <span />
            <span />
          </div>
        </div>
      </ViewPage>
    );
  };
  View.displayName = `PagePlaceholder(${testName})`;
  return View;
}

import { I18nProvider } from '../i18n';
import { NoticeHost } from '../runtime/controls/NoticeHost';
import { RootRouter } from './RootRouter';

/** The whole UI: the translation provider around the root router and the notice stack. */
export function AppRoot() {
  return (
    <I18nProvider>
      <RootRouter />
      <NoticeHost />
    </I18nProvider>
  );
}

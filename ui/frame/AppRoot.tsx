import { I18nProvider } from '../i18n';
import { RootRouter } from './RootRouter';

/** The whole UI: the translation provider around the root router. */
export function AppRoot() {
  return (
    <I18nProvider>
      <RootRouter />
    </I18nProvider>
  );
}

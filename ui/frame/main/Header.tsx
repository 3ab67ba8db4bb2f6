import { useCallback, useState } from 'react';
import { useI18n } from '../../i18n';
import { useTheme } from '../../runtime/theme';
import { WindowButtons } from '../../runtime/WindowButtons';
import { AlertsBell } from './AlertsBell';
import { MoonIcon, SunIcon } from '../../runtime/icons';
import { LanguageSwitch } from './LanguageSwitch';
import { ProductTab } from './ProductTab';
import { UpdateBanner } from './UpdateBanner';
import { useHeaderStatus } from './useHeaderStatus';
import './Header.css';

type Popup = 'system' | 'alerts' | null;

/** The console's title bar: product tab, update notice, switches, alerts and window buttons. */
export function Header() {
  const { t } = useI18n();
  const { theme, toggle } = useTheme();
  const header = useHeaderStatus();
  const [popup, setPopup] = useState<Popup>(null);
  const close = useCallback(() => setPopup(null), []);
  const toggleOf = (which: Exclude<Popup, null>) => () => setPopup((current) => (current === which ? null : which));
  const themeTip = t(theme === 'dark' ? 'header.switchToLight' : 'header.switchToDark');

  return (
    <header className="main-header" data-drag-region>
      <ProductTab
        status={header.status}
        onlineAgents={header.onlineAgents}
        open={popup === 'system'}
        onToggle={toggleOf('system')}
        onClose={close}
      />
      <div className="main-header__side">
        <UpdateBanner />
        <LanguageSwitch />
        <button
          type="button"
          className="header-icon-button"
          title={themeTip}
          aria-label={themeTip}
          onClick={toggle}
          data-testid="header-theme"
        >
          {theme === 'dark' ? <SunIcon /> : <MoonIcon />}
        </button>
        <AlertsBell header={header} open={popup === 'alerts'} onToggle={toggleOf('alerts')} onClose={close} />
        <span className="main-header__separator" />
        <WindowButtons withMaximize />
      </div>
    </header>
  );
}

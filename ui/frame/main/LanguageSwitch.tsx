import { useCallback, useState } from 'react';
import { languages, useI18n } from '../../i18n';
import { Popover } from '../../runtime/controls/Popover';
import { CheckIcon } from '../../runtime/icons';
import { Flag } from './Flag';
import './LanguageSwitch.css';

/** The current language's flag; its popover chooses one of the three languages. */
export function LanguageSwitch() {
  const { lang, setLang, t } = useI18n();
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);

  return (
    <Popover
      open={open}
      onClose={close}
      className="language-menu"
      role="menu"
      testId="language-menu"
      trigger={
        <button
          type="button"
          className={`header-icon-button${open ? ' is-active' : ''}`}
          title={t('header.language')}
          aria-label={t('header.language')}
          aria-expanded={open}
          onClick={() => setOpen((value) => !value)}
          data-testid="header-language"
        >
          <Flag lang={lang} width={20} />
        </button>
      }
    >
      {languages.map((language) => (
        <button
          key={language.code}
          type="button"
          role="menuitemradio"
          aria-checked={language.code === lang}
          className={`language-option${language.code === lang ? ' is-current' : ''}`}
          onClick={() => {
            setLang(language.code);
            setOpen(false);
          }}
          data-testid={`language-${language.code}`}
        >
          <Flag lang={language.code} width={18} />
          <span className="language-option__name">{language.name}</span>
          {language.code === lang && <CheckIcon size={15} stroke={2.2} />}
        </button>
      ))}
    </Popover>
  );
}

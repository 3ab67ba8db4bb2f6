import { useCallback, useRef, useState } from 'react';
import { languages, useI18n } from '../../i18n';
import { Flag } from './Flag';
import { CheckIcon } from './icons';
import { useDismiss } from '../../runtime/controls/floating';

/** The current language's flag; its popover chooses one of the three languages. */
export function LanguageSwitch() {
  const { lang, setLang, t } = useI18n();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(open, [root], close);

  return (
    <div className="header-popover-anchor" ref={root}>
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
      {open && (
        <div className="header-popup header-popup--menu" role="menu" data-no-drag data-testid="language-menu">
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
              {language.code === lang && <CheckIcon />}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

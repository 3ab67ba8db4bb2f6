import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useI18n } from '../../i18n';
import { CloseIcon, SearchIcon } from '../icons';
import { createSearchQuery, searchDelayMs } from './searchQuery';
import './SearchBox.css';

export interface SearchBoxProps {
  /** Receives the trimmed text after a pause in typing, on Enter, or "" from the clear button. */
  onSearch: (text: string) => void;
  placeholder?: string;
  /** The text the box starts with (the search already in force). */
  initialValue?: string;
  delayMs?: number;
  className?: string;
  testId?: string;
}

/** A search field with a search icon and a clear button. */
export function SearchBox({
  onSearch,
  placeholder,
  initialValue = '',
  delayMs = searchDelayMs,
  className = '',
  testId = 'search',
}: SearchBoxProps) {
  const { t } = useI18n();
  const [text, setText] = useState(initialValue);
  const field = useRef<HTMLInputElement>(null);
  // The latest callback, so that a new one from the parent needs no new query.
  const latest = useRef(onSearch);
  useLayoutEffect(() => {
    latest.current = onSearch;
  });
  const [query] = useState(() => createSearchQuery((value) => latest.current(value), initialValue, delayMs));
  useEffect(() => query.cancel, [query]);

  const change = (value: string) => {
    setText(value);
    query.input(value);
  };

  const clear = () => {
    change('');
    query.flush();
    field.current?.focus();
  };

  return (
    <div className={`kx-search ${className}`}>
      <SearchIcon className="kx-icon kx-search__icon" />
      <input
        ref={field}
        type="text"
        className="kx-search__input"
        value={text}
        placeholder={placeholder}
        maxLength={200}
        spellCheck={false}
        onChange={(event) => change(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') query.flush();
        }}
        data-testid={testId}
      />
      {text !== '' && (
        <button type="button" className="kx-search__clear" onClick={clear} aria-label={t('common.clear')} data-testid={`${testId}-clear`}>
          <CloseIcon />
        </button>
      )}
    </div>
  );
}

// A searchable list of choices for lists of any length: typing filters it, the arrows
// move through it, Enter picks and Escape closes; only the rows in view are in the
// document, so ten thousand users cost as much as ten. One choice (a drop-down, which
// may also ask the server for what is typed) or several (an open list with a mark on
// each chosen row).
import { useCallback, useEffect, useId, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../i18n';
import { useAnchoredPlacement, useDismiss } from './floating';
import { placeSelectList } from './placement';
import { highlightTarget, pickerRowHeight, withFound, type PickerOption } from './pickerModel';
import { searchDelayMs } from './searchQuery';
import { useRowWindow } from './useRowWindow';
import { CheckIcon } from '../icons';
import { SelectButton } from './SelectButton';
import './Picker.css';

export type { PickerOption } from './pickerModel';

/** The options that match a typed text, from beyond the loaded ones (the server's search). */
export type PickerSearch<V> = (text: string) => Promise<readonly PickerOption<V>[]>;

interface PickerBase<V> {
  options: readonly PickerOption<V>[];
  /** Shown in the search field; "Search…" when not given. */
  searchPlaceholder?: string;
  /** Names the list for assistive technology. */
  label?: string;
  disabled?: boolean;
  testId?: string;
  /** The data-testid of every option row. */
  optionTestId?: string;
  className?: string;
  style?: CSSProperties;
}

export interface SinglePickerProps<V> extends PickerBase<V> {
  multiple?: false;
  value: V;
  onChange: (value: V) => void;
  /** Shown on the closed control while nothing is chosen. */
  placeholder?: string;
  size?: 'md' | 'sm';
  /** Asked for the typed text after a pause in typing; what it finds follows the matching options. */
  search?: PickerSearch<V>;
}

export interface MultiPickerProps<V> extends PickerBase<V> {
  multiple: true;
  value: readonly V[];
  /** The new choices, and the option whose choice changed. */
  onChange: (value: V[], toggled: V) => void;
  /** The most rows shown at once before the list scrolls. */
  rows?: number;
}

export type PickerProps<V> = SinglePickerProps<V> | MultiPickerProps<V>;

export function Picker<V>(props: PickerProps<V>) {
  return props.multiple ? <MultiPicker {...props} /> : <SinglePicker {...props} />;
}

/** Room in a drop-down taken by its search field and padding. */
const searchRoom = 52;
const popupRows = (maxHeight: number) => Math.max(3, Math.floor((maxHeight - searchRoom) / pickerRowHeight));

function SinglePicker<V>({
  options,
  value,
  onChange,
  placeholder = '—',
  size = 'md',
  disabled = false,
  testId,
  className = '',
  style,
  ...panel
}: SinglePickerProps<V>) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const [said, setSaid] = useState('');
  const control = useRef<HTMLButtonElement>(null);
  const popup = useRef<HTMLDivElement>(null);
  const placement = useAnchoredPlacement(open, control, placeSelectList);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(open, [control, popup], close);
  useEffect(() => {
    if (disabled) setOpen(false);
  }, [disabled]);

  // A choice that a search found may be missing from the options: its label is kept.
  const [picked, setPicked] = useState<PickerOption<V> | null>(null);
  const selected =
    options.find((option) => Object.is(option.value, value)) ?? (picked && Object.is(picked.value, value) ? picked : undefined);
  const closeToControl = () => {
    setOpen(false);
    control.current?.focus();
  };

  return (
    <>
      <SelectButton
        buttonRef={control}
        open={open}
        label={selected?.label}
        placeholder={placeholder}
        disabled={disabled}
        size={size}
        className={className}
        style={style}
        testId={testId}
        onClick={() => setOpen(!open)}
        onKeyDown={(event) => {
          if (!open && (event.key === 'ArrowDown' || event.key === 'Enter' || event.key === ' ')) {
            event.preventDefault();
            setOpen(true);
          }
        }}
      />
      {open &&
        placement &&
        createPortal(
          <div
            ref={popup}
            className="kx-picker kx-picker--popup kx-floating"
            style={{ position: 'fixed', ...placement, maxHeight: undefined }}
            data-no-drag
          >
            <PickerPanel
              {...panel}
              options={options}
              isChosen={(option) => Object.is(option.value, value)}
              onPick={(option) => {
                setPicked(option);
                onChange(option.value);
                setSaid(t('picker.chosen', { name: option.label }));
                closeToControl();
              }}
              onClose={closeToControl}
              rows={popupRows(placement.maxHeight)}
              testId={testId}
              autoFocus
            />
          </div>,
          document.body,
        )}
      <Announcement text={said} testId={testId} />
    </>
  );
}

/** Tells assistive technology what the last pick did. */
const Announcement = ({ text, testId }: { text: string; testId?: string }) => (
  <span className="kx-picker__status" role="status" data-testid={testId && `${testId}-status`}>
    {text}
  </span>
);

function MultiPicker<V>({
  options,
  value,
  onChange,
  rows = 6,
  testId,
  className = '',
  style,
  disabled = false,
  ...panel
}: MultiPickerProps<V>) {
  const { t } = useI18n();
  const [said, setSaid] = useState('');
  return (
    <div className={`kx-picker kx-picker--inline ${disabled ? 'is-disabled' : ''} ${className}`} style={style} data-testid={testId}>
      <PickerPanel
        {...panel}
        options={options}
        isChosen={(option) => value.some((chosen) => Object.is(chosen, option.value))}
        onPick={(option) => {
          const chosen = value.some((item) => Object.is(item, option.value));
          onChange(chosen ? value.filter((item) => !Object.is(item, option.value)) : [...value, option.value], option.value);
          setSaid(t(chosen ? 'picker.removed' : 'picker.chosen', { name: option.label }));
        }}
        rows={rows}
        testId={testId}
        disabled={disabled}
        multiple
      />
      <Announcement text={said} testId={testId} />
    </div>
  );
}

interface PanelProps<V> {
  options: readonly PickerOption<V>[];
  search?: PickerSearch<V>;
  isChosen: (option: PickerOption<V>) => boolean;
  onPick: (option: PickerOption<V>) => void;
  onClose?: () => void;
  rows: number;
  searchPlaceholder?: string;
  label?: string;
  testId?: string;
  optionTestId?: string;
  autoFocus?: boolean;
  disabled?: boolean;
  multiple?: boolean;
}

const noOptions: readonly PickerOption<never>[] = [];

/** What `search` found for the typed text, asked after a pause in typing; kept until the next answer. */
function useFound<V>(search: PickerSearch<V> | undefined, query: string): readonly PickerOption<V>[] {
  const [found, setFound] = useState<readonly PickerOption<V>[]>(noOptions);
  const text = query.trim();
  useEffect(() => {
    if (!search || text === '') return;
    let current = true;
    const timer = setTimeout(() => {
      search(text).then(
        (options) => current && setFound(options),
        () => undefined,
      );
    }, searchDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [search, text]);
  return text === '' ? noOptions : found;
}

/** The search field over the windowed list, shared by both kinds of picker. */
function PickerPanel<V>({
  options,
  search: searchFor,
  isChosen,
  onPick,
  onClose,
  rows,
  searchPlaceholder,
  label,
  testId,
  optionTestId,
  autoFocus = false,
  disabled = false,
  multiple = false,
}: PanelProps<V>) {
  const { t } = useI18n();
  const listId = useId();
  const [query, setQuery] = useState('');
  const found = useFound(searchFor, query);
  const shown = useMemo(() => withFound(options, found, query), [options, found, query]);
  const [highlight, setHighlight] = useState(() => (autoFocus ? Math.max(0, shown.findIndex(isChosen)) : 0));
  const search = useRef<HTMLInputElement>(null);
  const { boxProps, rowsStyle, rowStyle, start, end, reveal, toTop } = useRowWindow(shown.length, rows);
  const active = highlight >= 0 && highlight < shown.length ? highlight : -1;

  // The list opens on the chosen row, so that it is in view.
  useEffect(() => {
    if (!autoFocus) return;
    search.current?.focus();
    if (active > 0) reveal(active);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only once, when the drop-down opens.
  }, []);

  const onSearch = (text: string) => {
    setQuery(text);
    setHighlight(0);
    toTop();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && onClose) {
      // The drop-down closes alone; a dialog it sits in stays open.
      event.stopPropagation();
      event.preventDefault();
      onClose();
      return;
    }
    if (event.key === 'Tab' && onClose) {
      onClose();
      return;
    }
    if (event.key === 'Enter') {
      event.preventDefault();
      const option = shown[active];
      if (option && !option.disabled) onPick(option);
      return;
    }
    const target = highlightTarget(event.key, active, shown, rows);
    if (target === null) return;
    event.preventDefault();
    setHighlight(target);
    if (target >= 0) reveal(target);
  };

  const optionId = (index: number) => `${listId}-${index}`;
  return (
    <>
      <input
        ref={search}
        className="kx-picker__search"
        type="text"
        role="combobox"
        aria-expanded
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={active >= 0 ? optionId(active) : undefined}
        aria-label={label}
        placeholder={searchPlaceholder ?? t('picker.search')}
        value={query}
        disabled={disabled}
        onChange={(event) => onSearch(event.target.value)}
        onKeyDown={onKeyDown}
        data-testid={testId && `${testId}-search`}
      />
      <div
        {...boxProps}
        id={listId}
        role="listbox"
        aria-label={label}
        aria-multiselectable={multiple || undefined}
        className="kx-picker__list"
        // Presses in the list keep the focus in the search field.
        onMouseDown={(event) => event.preventDefault()}
        data-testid={testId && `${testId}-list`}
      >
        {shown.length === 0 ? (
          <div className="kx-picker__empty" data-testid={testId && `${testId}-empty`}>
            {t('picker.noMatches')}
          </div>
        ) : (
          <div style={rowsStyle}>
            {shown.slice(start, end).map((option, offset) => {
              const index = start + offset;
              const chosen = isChosen(option);
              return (
                <div
                  key={index}
                  id={optionId(index)}
                  role="option"
                  aria-selected={chosen}
                  aria-disabled={option.disabled || disabled || undefined}
                  aria-setsize={shown.length}
                  aria-posinset={index + 1}
                  className={[
                    'kx-picker__option',
                    index === active ? 'is-highlighted' : '',
                    chosen ? 'is-selected' : '',
                    option.disabled ? 'is-disabled' : '',
                  ].join(' ')}
                  style={rowStyle(index)}
                  onMouseEnter={() => setHighlight(index)}
                  onClick={() => !option.disabled && !disabled && onPick(option)}
                  title={option.label}
                  data-testid={optionTestId}
                >
                  {multiple && (
                    <span className="kx-picker__mark" aria-hidden>
                      {chosen && <CheckIcon size={12} stroke={3} className="kx-icon" />}
                    </span>
                  )}
                  <span className="kx-picker__label">{option.label}</span>
                  {!multiple && chosen && <CheckIcon size={14} stroke={2} className="kx-icon" />}
                </div>
              );
            })}
          </div>
        )}
      </div>
    </>
  );
}

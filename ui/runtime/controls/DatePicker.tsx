import { useCallback, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../i18n';
import { formatDisplayDate, todayIso } from '../dates';
import { isDayAllowed, monthGrid, monthShown, shiftMonth } from './calendar';
import { useAnchoredPlacement, useDismiss } from './floating';
import { placeCalendar } from './placement';
import { CalendarIcon, ChevronLeftIcon, ChevronRightIcon } from '../icons';
import './DatePicker.css';
import { IconButton } from './IconButton';

export interface DatePickerProps {
  /** YYYY-MM-DD, or empty for none. */
  value: string;
  onChange: (value: string) => void;
  minDate?: string;
  maxDate?: string;
  placeholder?: string;
  className?: string;
  style?: CSSProperties;
  testId?: string;
}

const twelve = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] as const;
const seven = [0, 1, 2, 3, 4, 5, 6] as const;
type MonthIndex = (typeof twelve)[number];

/** A single-date picker over YYYY-MM-DD texts with a floating month calendar. */
export function DatePicker({ value, onChange, minDate, maxDate, placeholder, className = '', style, testId }: DatePickerProps) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const [shown, setShown] = useState(() => monthShown(value, new Date()));
  const control = useRef<HTMLButtonElement>(null);
  const popup = useRef<HTMLDivElement>(null);
  const placement = useAnchoredPlacement(open, control, placeCalendar);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(open, [control, popup], close);

  const monthShort = twelve.map((month) => t(`datepicker.monthShort.${month}`));
  const displayDate = (date: Date) =>
    t('datepicker.displayDate', { month: monthShort[date.getMonth()], day: date.getDate(), year: date.getFullYear() });
  const today = todayIso();

  const toggle = () => {
    if (!open) setShown(monthShown(value, new Date()));
    setOpen(!open);
  };

  const choose = (iso: string) => {
    onChange(iso);
    setOpen(false);
  };

  const step = (delta: number) => setShown(shiftMonth(shown.year, shown.month, delta));

  return (
    <>
      <button
        ref={control}
        type="button"
        className={`kx-date ${open ? 'is-open' : ''} ${className}`}
        style={style}
        onClick={toggle}
        data-testid={testId}
      >
        <CalendarIcon />
        <span className={value ? 'kx-date__value' : 'kx-date__placeholder'}>
          {value ? formatDisplayDate(value, displayDate) : (placeholder ?? t('datepicker.placeholder'))}
        </span>
      </button>
      {open &&
        placement &&
        createPortal(
          <div
            ref={popup}
            className="kx-calendar kx-floating"
            style={{ position: 'fixed', ...placement }}
            data-testid={testId && `${testId}-calendar`}
          >
            <div className="kx-calendar__head">
              <IconButton label={t('datepicker.prevMonth')} onClick={() => step(-1)}>
                <ChevronLeftIcon />
              </IconButton>
              <span className="kx-calendar__title">
                {t(`datepicker.month.${shown.month as MonthIndex}`)} {shown.year}
              </span>
              <IconButton label={t('datepicker.nextMonth')} onClick={() => step(1)}>
                <ChevronRightIcon />
              </IconButton>
            </div>
            <div className="kx-calendar__grid">
              {seven.map((day) => (
                <span key={day} className="kx-calendar__dow">
                  {t(`datepicker.dow.${day}`)}
                </span>
              ))}
              {monthGrid(shown.year, shown.month).map((day) => (
                <button
                  key={day.iso}
                  type="button"
                  className={[
                    'kx-calendar__day',
                    day.inMonth ? '' : 'is-outside',
                    day.iso === today ? 'is-today' : '',
                    day.iso === value ? 'is-selected' : '',
                  ].join(' ')}
                  disabled={!isDayAllowed(day.iso, minDate, maxDate)}
                  onClick={() => choose(day.iso)}
                  data-date={day.iso}
                >
                  {day.day}
                </button>
              ))}
            </div>
            <div className="kx-calendar__foot">
              <button
                type="button"
                className="kx-link-button"
                disabled={!isDayAllowed(today, minDate, maxDate)}
                onClick={() => choose(today)}
              >
                {t('datepicker.today')}
              </button>
              {value && (
                <button type="button" className="kx-link-button kx-link-button--muted" onClick={() => choose('')}>
                  {t('datepicker.clear')}
                </button>
              )}
            </div>
          </div>,
          document.body,
        )}
    </>
  );
}

// Durations as the console writes them: whole hours, minutes and seconds, each unit in the
// reader's language ("1h 2m 3s", "1 год 2 хв 3 с").
import type { Translate, TranslationKey } from '../i18n';

export type DurationUnit = 'hours' | 'minutes' | 'seconds';

const units: readonly DurationUnit[] = ['hours', 'minutes', 'seconds'];
const unitSeconds: Readonly<Record<DurationUnit, number>> = { hours: 3600, minutes: 60, seconds: 1 };
const unitText: Readonly<Record<DurationUnit, TranslationKey>> = {
  hours: 'common.hours',
  minutes: 'common.minutes',
  seconds: 'common.seconds',
};

/**
 * `seconds` (cut to whole seconds, never below 0) in units from hours down to `smallest`.
 * Leading units that are 0 are left out, unless `withHours`; the smallest unit is always there.
 */
export function durationText(t: Translate, seconds: number, smallest: DurationUnit, withHours = false): string {
  let rest = Math.max(0, Math.floor(seconds));
  const shown = units.slice(0, units.indexOf(smallest) + 1).map((unit) => {
    const count = Math.floor(rest / unitSeconds[unit]);
    rest -= count * unitSeconds[unit];
    return { unit, count };
  });
  const first = shown.findIndex(({ unit, count }) => count > 0 || unit === smallest || (withHours && unit === 'hours'));
  return shown
    .slice(first)
    .map(({ unit, count }) => t(unitText[unit], { count }))
    .join(' ');
}

// The analytics page's rules apart from React: the two calls loaded together, and the
// way its figures are written and coloured.
import type { Translate, TranslationKey } from '../../../i18n';
import { durationText } from '../../../runtime/duration';
import { emptyAnalytics, loadAnalytics, type Analytics, type AnalyticsPeriod } from '../../../runtime/server/analytics';
import { loadHealth, type Health } from '../../../runtime/server/health';

export const allGroups = 'all';

export interface AnalyticsPage {
  analytics: Analytics;
  health: Health | null;
}

export const emptyAnalyticsPage: AnalyticsPage = { analytics: emptyAnalytics, health: null };

/** Both calls at once; the page changes only when both answer, else it keeps what it had. */
export async function loadAnalyticsPage(period: AnalyticsPeriod, group: string): Promise<AnalyticsPage> {
  const [analytics, health] = await Promise.all([loadAnalytics(period, group), loadHealth()]);
  return { analytics, health };
}

/** Work hours as whole hours, halves rounded up: 12.5 → "13h". */
export const workHoursText = (t: Translate, hours: number): string => durationText(t, Math.round(hours) * 3600, 'hours');

/** Minutes of use, rounded: "59m", "1h 0m", "2h 15m". */
export const appTimeText = (t: Translate, minutes: number): string => durationText(t, Math.round(minutes) * 60, 'minutes');

export type BadgeTone = 'safe' | 'warning' | 'danger';

/** Late and early counts: none is green, up to five orange, more red. */
export const countTone = (count: number): BadgeTone => (count <= 0 ? 'safe' : count <= 5 ? 'warning' : 'danger');

/** Idle counts: any is orange. */
export const idleTone = (count: number): BadgeTone => (count > 0 ? 'warning' : 'safe');

export const trendTitleKey = (period: AnalyticsPeriod) => `analytics.trend.${period}` as const satisfies TranslationKey;

export const uptimeHours = (health: Health): number => Math.floor(health.uptimeSeconds / 3600);

/**
 * The trend as drawn. Today's hours still to come have no figure yet; a server that
 * sends them as 0 % ends the list with a run of zeros, which is left out (the chart
 * stops at the last hour with a figure instead of dropping to the floor).
 */
export function shownTrend(period: AnalyticsPeriod, trend: Analytics['trend']): Analytics['trend'] {
  if (period !== 'today') return trend;
  let end = trend.length;
  while (end > 0 && trend[end - 1].productivity === 0) end--;
  return trend.slice(0, end);
}

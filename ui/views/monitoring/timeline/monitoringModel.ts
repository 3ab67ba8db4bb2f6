// The monitoring page's rules apart from React: which groups are shown, the day's
// load (a failure reads as a day without groups), zooms kept per group id, and the
// texts a block is known by.
import type { TranslationKey } from '../../../i18n';
import type { InactivityStatus } from '../../../runtime/permissions';
import {
  emptyDay,
  loadDayAnswer,
  readDayTimeline,
  type ActivityBlock,
  type DayTimeline,
  type TimelineGroup,
} from '../../../runtime/server/monitoring';
import { statusOf } from './blockStyle';
import type { TimeWindow } from './zoom';

export const allGroups = 'all';

/** The performance mark set when a day's answer arrives, before it is read (the benchmark's start). */
export const answerMark = 'kx-timeline-answer';
/** The performance mark set when the day's answer has been read into columns (read by the benchmark). */
export const readMark = 'kx-timeline-read';

const markNow = (name: string) => {
  performance.clearMarks(name);
  performance.mark(name);
};

/** The day's groups; a failed load shows as a day without groups (no error text). */
export function loadDay(date: string): Promise<DayTimeline> {
  return loadDayAnswer(date).then((answer) => {
    markNow(answerMark);
    const day = readDayTimeline(answer);
    markNow(readMark);
    return day;
  });
}

/** What the page draws: a failed load reads as a day without groups, never as the day shown before. */
export const shownDay = (data: DayTimeline, error: string | null): DayTimeline => (error ? emptyDay : data);

export const shownGroups = (groups: readonly TimelineGroup[], filter: string): TimelineGroup[] =>
  filter === allGroups ? [...groups] : groups.filter((group) => group.id === filter);

export const onlineCount = (group: TimelineGroup): number => group.users.online.reduce((sum, online) => sum + online, 0);

/** The zooms of groups that the new day still holds; the others are forgotten. */
export function keptZooms(zooms: Readonly<Record<string, TimeWindow>>, groups: readonly TimelineGroup[]) {
  const ids = new Set(groups.map((group) => group.id));
  const kept = Object.entries(zooms).filter(([id]) => ids.has(id));
  return kept.length === Object.keys(zooms).length ? zooms : Object.fromEntries(kept);
}

type Translate = (key: TranslationKey) => string;

/** What a block is called: its status's label, else its own label ("Work"/"Idle" in the legend). */
/**
 * The statuses a server starts with: while one still carries a default name it is
 * shown in the console's language; a label an administrator gave stays as written.
 */
const builtInStatuses: Record<string, { key: TranslationKey; defaults: readonly string[] }> = {
  break: { key: 'monitoring.status.break', defaults: ['Break', 'Перерыв'] },
  meeting: { key: 'monitoring.status.meeting', defaults: ['Meeting', 'Совещание'] },
  lunch: { key: 'monitoring.status.lunch', defaults: ['Lunch', 'Обед'] },
  online: { key: 'monitoring.status.online', defaults: ['On the line', 'На линии'] },
};

export function statusLabel(status: InactivityStatus, t: Translate): string {
  const builtIn = Object.hasOwn(builtInStatuses, status.id) ? builtInStatuses[status.id] : undefined;
  return builtIn && builtIn.defaults.includes(status.label.trim()) ? t(builtIn.key) : status.label;
}

export function blockName(block: ActivityBlock, statuses: readonly InactivityStatus[], t: Translate): string {
  const status = statusOf(statuses, block.blockType);
  if (status) return statusLabel(status, t);
  if (block.blockType === 'work') return t('monitoring.legend.work');
  return block.label || (block.blockType === 'idle' ? t('monitoring.legend.idle') : block.blockType);
}

/** The detail dialog's title: "Activity Details" for work, else the status label or the block's label. */
export function dialogTitle(block: ActivityBlock, statuses: readonly InactivityStatus[], t: Translate): string {
  if (block.blockType === 'work') return t('monitoring.activityDetails');
  const status = statusOf(statuses, block.blockType);
  return status ? statusLabel(status, t) : block.label;
}

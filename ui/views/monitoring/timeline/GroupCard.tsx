// One group's day: head with its online count, zoom bar, time scale, names beside the
// canvas track, legend and the detail dialog of a chosen block.
import { memo, useMemo, useRef, useState, type RefObject } from 'react';
import { useI18n } from '../../../i18n';
import { Dot } from '../../../runtime/controls/Dot';
import { GroupsIcon } from '../../../runtime/icons';
import type { InactivityStatus } from '../../../runtime/permissions';
import type { TimelineGroup } from '../../../runtime/server/monitoring';
import { useStatuses } from '../../../runtime/session';
import { useTheme } from '../../../runtime/theme';
import { BlockDialog } from './BlockDialog';
import { blockStyles, legibleStyles, workLegendColor, type BlockStyle } from './blockStyle';
import { blockName, onlineCount, statusLabel } from './monitoringModel';
import { durationText } from '../../../runtime/duration';
import { clockText } from './timeText';
import { ticks } from './timeScale';
import { TimelineTrack } from './TimelineTrack';
import { NameColumn } from './NameColumn';
import { blockOf, type BlockRef } from './trackLayout';
import { fullDay, isZoomed, type TimeWindow } from './zoom';
import { Button } from '../../../runtime/controls/Button';

export interface GroupCardProps {
  group: TimelineGroup;
  window: TimeWindow;
  onWindow: (groupId: string, window: TimeWindow) => void;
}

/** Block styles for the statuses and the current theme (idle takes two theme colours), legible on the track. */
function useBlockStyles(statuses: readonly InactivityStatus[]): (blockType: string) => BlockStyle {
  const { theme } = useTheme();
  return useMemo(() => {
    const style = getComputedStyle(document.documentElement);
    const read = (name: string) => style.getPropertyValue(name).trim();
    const styleOf = blockStyles(statuses, { surface2: read('--color-surface-2'), borderStrong: read('--color-border-strong') });
    return legibleStyles(styleOf, { track: read('--color-surface-2'), band: read('--color-accent-soft') });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the theme is read through the document's variables, which change with it.
  }, [statuses, theme]);
}

function TimeScale({
  window,
  workStart,
  workEnd,
  badge,
}: {
  window: TimeWindow;
  workStart: number;
  workEnd: number;
  badge: RefObject<HTMLDivElement | null>;
}) {
  const span = window.end - window.start;
  return (
    <div className="timeline-scale" data-testid="timeline-scale">
      {ticks(window, workStart, workEnd).map((tick) => (
        <span
          key={tick.time}
          className={`timeline-scale__tick${tick.working ? ' is-working' : ''}`}
          style={{ left: `${((tick.time - window.start) / span) * 100}%` }}
        >
          {tick.label}
        </span>
      ))}
      <div ref={badge} className="timeline-scale__badge" hidden data-testid="timeline-cursor-badge" />
    </div>
  );
}

/** Memoised: zooming one card leaves the others as they are. */
export const GroupCard = memo(function GroupCard({ group, window, onWindow }: GroupCardProps) {
  const { t } = useI18n();
  const statuses = useStatuses();
  const styleOf = useBlockStyles(statuses);
  const rows = group.users;
  const [open, setOpen] = useState<BlockRef | null>(null);
  const [keyboard, setKeyboard] = useState<BlockRef | null>(null);
  const badge = useRef<HTMLDivElement>(null);
  // Kept in state: the names follow the scroll box once it is in the page.
  const [body, setBody] = useState<HTMLDivElement | null>(null);
  const online = onlineCount(group);

  const openBlock = blockOf(rows, open);
  const keyboardBlock = blockOf(rows, keyboard);
  const keyboardText =
    keyboard && keyboardBlock
      ? `${rows.names[keyboard.row]} · ${blockName(keyboardBlock, statuses, t)} · ${clockText(keyboardBlock.start)} — ${clockText(keyboardBlock.end)} · ${durationText(t, keyboardBlock.end - keyboardBlock.start, 'seconds')}`
      : '';

  return (
    <section className="timeline-card" data-testid="timeline-card" data-group={group.id}>
      <header className="timeline-card__head">
        <span className="timeline-card__icon">
          <GroupsIcon size={18} />
        </span>
        <h2 className="timeline-card__name">{group.name}</h2>
        {/* In the head, so that zooming moves nothing below it. */}
        <span className="timeline-zoom" data-testid="timeline-zoom">
          {isZoomed(window) && (
            <>
              <span className="timeline-zoom__window" data-testid="timeline-zoom-window">
                {clockText(window.start)} — {clockText(window.end)}
              </span>
              <Button
                variant="ghost"
                className="timeline-zoom__reset"
                onClick={() => onWindow(group.id, fullDay)}
                testId="timeline-zoom-reset"
              >
                {t('monitoring.resetZoom')}
              </Button>
            </>
          )}
        </span>
        <span className="timeline-card__online" data-testid="timeline-online">
          <Dot tone="online" />
          {t('monitoring.onlineBadge', { online, total: rows.count })}
        </span>
      </header>

      <TimeScale window={window} workStart={group.workStart} workEnd={group.workEnd} badge={badge} />

      <div ref={setBody} className="timeline-body">
        <div className="timeline-names">
          <NameColumn users={rows} scroller={body} noUsers={t('monitoring.noUsers')} />
        </div>
        <TimelineTrack
          rows={rows}
          window={window}
          workStart={group.workStart}
          workEnd={group.workEnd}
          styleOf={styleOf}
          badge={badge}
          label={t('monitoring.trackLabel', { name: group.name })}
          onWindow={(next) => onWindow(group.id, next)}
          onOpen={setOpen}
          onKeyboardBlock={setKeyboard}
        />
      </div>

      <div className="timeline-legend">
        <span className="timeline-legend__item">
          <span className="timeline-legend__dot" style={{ background: workLegendColor }} />
          {t('monitoring.legend.work')}
        </span>
        {statuses.map((status) => (
          <span key={status.id} className="timeline-legend__item" data-testid="timeline-legend-status">
            <span className="timeline-legend__dot" style={{ background: status.color }} />
            {statusLabel(status, t)}
          </span>
        ))}
        <span className="timeline-legend__item">
          <span className="timeline-legend__dot timeline-legend__dot--idle" />
          {t('monitoring.legend.idle')}
        </span>
      </div>

      <div className="timeline-card__announce" aria-live="polite" data-testid="timeline-keyboard-block">
        {keyboardText}
      </div>

      {open && openBlock && <BlockDialog users={rows} row={open.row} block={openBlock} onClose={() => setOpen(null)} />}
    </section>
  );
});

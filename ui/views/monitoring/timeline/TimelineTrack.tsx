// A group's track: the React side of `TrackCanvas`, which owns drawing and input.
import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { useTheme } from '../../../runtime/theme';
import type { BlockStyle } from './blockStyle';
import { TrackCanvas, type TrackCallbacks } from './trackCanvas';
import { trackHeight, type TrackRows } from './trackLayout';
import type { TimeWindow } from './zoom';

export interface TimelineTrackProps extends TrackCallbacks {
  rows: TrackRows;
  window: TimeWindow;
  workStart: number;
  workEnd: number;
  styleOf: (blockType: string) => BlockStyle;
  badge: RefObject<HTMLDivElement | null>;
  label: string;
}

export function TimelineTrack({ rows, window, workStart, workEnd, styleOf, badge, label, ...callbacks }: TimelineTrackProps) {
  const { theme } = useTheme();
  const track = useRef<HTMLDivElement>(null);
  const stage = useRef<HTMLDivElement>(null);
  const base = useRef<HTMLCanvasElement>(null);
  const overlay = useRef<HTMLCanvasElement>(null);
  const canvas = useRef<TrackCanvas | null>(null);
  const latest = useRef(callbacks);
  useLayoutEffect(() => {
    latest.current = callbacks;
  });

  // Created in the first commit, so that the first frame already draws the blocks. The badge
  // (in the scale above) is set by then; the scroll box is the track's parent.
  useLayoutEffect(() => {
    const trackElement = track.current!;
    const created = new TrackCanvas(
      {
        track: trackElement,
        stage: stage.current!,
        base: base.current!,
        overlay: overlay.current!,
        badge: badge.current!,
        scroller: trackElement.parentElement!,
      },
      {
        onWindow: (next) => latest.current.onWindow(next),
        onOpen: (ref) => latest.current.onOpen(ref),
        onKeyboardBlock: (ref) => latest.current.onKeyboardBlock(ref),
      },
    );
    canvas.current = created;
    return () => {
      created.destroy();
      canvas.current = null;
    };
  }, [badge]);

  useLayoutEffect(() => {
    canvas.current?.setScene({ rows, window, workStart, workEnd, styleOf });
  }, [rows, window, workStart, workEnd, styleOf]);

  useEffect(() => {
    canvas.current?.refreshColors();
  }, [theme]);

  return (
    <div
      ref={track}
      className="timeline-track"
      style={{ height: trackHeight(rows.count) }}
      tabIndex={0}
      role="group"
      aria-label={label}
      data-testid="timeline-track"
    >
      <div ref={stage} className="timeline-track__stage">
        <canvas ref={base} className="timeline-track__canvas" />
        <canvas ref={overlay} className="timeline-track__canvas" />
      </div>
    </div>
  );
}

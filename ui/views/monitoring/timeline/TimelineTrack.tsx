// A group's track: the React side of `TrackCanvas`, which owns drawing and input.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { useTheme } from '../../../runtime/theme';
import type { BlockStyle } from './blockStyle';
import { TrackCanvas, type TrackCallbacks } from './trackCanvas';
import { paintBuckets, trackHeight, type TrackRows } from './trackLayout';
import type { TimeWindow } from './zoom';

export interface TimelineTrackProps extends TrackCallbacks {
  rows: TrackRows;
  window: TimeWindow;
  workStart: number;
  workEnd: number;
  styleOf: (blockType: string) => BlockStyle;
  scroller: RefObject<HTMLDivElement | null>;
  badge: RefObject<HTMLDivElement | null>;
  label: string;
}

export function TimelineTrack({ rows, window, workStart, workEnd, styleOf, scroller, badge, label, ...callbacks }: TimelineTrackProps) {
  const { theme } = useTheme();
  const track = useRef<HTMLDivElement>(null);
  const stage = useRef<HTMLDivElement>(null);
  const base = useRef<HTMLCanvasElement>(null);
  const overlay = useRef<HTMLCanvasElement>(null);
  const [canvas, setCanvas] = useState<TrackCanvas | null>(null);
  const latest = useRef(callbacks);
  useLayoutEffect(() => {
    latest.current = callbacks;
  });

  // After the commit, when the refs of the card around the track (scroll box, badge) are set too.
  useEffect(() => {
    const elements = {
      track: track.current!,
      stage: stage.current!,
      base: base.current!,
      overlay: overlay.current!,
      badge: badge.current!,
      scroller: scroller.current!,
    };
    const created = new TrackCanvas(elements, {
      onWindow: (next) => latest.current.onWindow(next),
      onOpen: (ref) => latest.current.onOpen(ref),
      onKeyboardBlock: (ref) => latest.current.onKeyboardBlock(ref),
    });
    setCanvas(created);
    return () => created.destroy();
  }, [badge, scroller]);

  const buckets = useMemo(() => paintBuckets(rows), [rows]);

  useLayoutEffect(() => {
    canvas?.setScene({ rows, buckets, window, workStart, workEnd, styleOf });
  }, [canvas, rows, buckets, window, workStart, workEnd, styleOf]);

  useEffect(() => {
    canvas?.refreshColors();
  }, [canvas, theme]);

  return (
    <div
      ref={track}
      className="timeline-track"
      style={{ height: trackHeight(rows.length) }}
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

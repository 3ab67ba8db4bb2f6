// The names beside a group's track. A group may hold thousands of users, so only the rows
// that its scroll box shows (and a few beyond) are in the page; all rows have one height.
import { memo, useLayoutEffect, useState } from 'react';
import { Dot } from '../../../runtime/controls/Dot';
import type { UserColumns } from '../../../runtime/server/monitoring';
import { rowHeight, rowsInView } from './trackLayout';

/** Rows drawn beyond each edge of the scroll box, so that a quick scroll shows no blank rows. */
const overscanRows = 10;

/** The rows of a scroll box's track that are in view (with overscan), followed as it scrolls and resizes. */
function useRowsInView(box: HTMLElement | null, count: number) {
  const [range, setRange] = useState(() => rowsInView(count, 0, window.innerHeight, overscanRows));
  useLayoutEffect(() => {
    if (!box) return;
    const update = () => {
      const next = rowsInView(count, box.scrollTop, box.clientHeight || window.innerHeight, overscanRows);
      setRange((current) => (current.first === next.first && current.last === next.last ? current : next));
    };
    update();
    box.addEventListener('scroll', update, { passive: true });
    const resize = new ResizeObserver(update);
    resize.observe(box);
    return () => {
      box.removeEventListener('scroll', update);
      resize.disconnect();
    };
  }, [box, count]);
  return range;
}

/** The names beside the track: only the rows in view are in the page, in a column as high as all of them. */
export const NameColumn = memo(function NameColumn({
  users,
  scroller,
  noUsers,
}: {
  users: UserColumns;
  scroller: HTMLElement | null;
  noUsers: string;
}) {
  const { first, last } = useRowsInView(scroller, users.count);
  if (users.count === 0) return <div className="timeline-names__none">{noUsers}</div>;
  const rows = [];
  for (let row = first; row <= last; row++) {
    rows.push(
      <div key={row} className="timeline-names__row" title={users.names[row]}>
        <Dot tone={users.online[row] ? 'online' : 'idle'} />
        <span className="timeline-names__name">{users.names[row]}</span>
      </div>,
    );
  }
  return (
    <div className="timeline-names__rows" style={{ height: users.count * rowHeight, paddingTop: first * rowHeight }}>
      {rows}
    </div>
  );
});

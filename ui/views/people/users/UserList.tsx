// The users on show, as cards or as table rows. A long list draws only those in
// view: every card and every row has a fixed height, so the list's place in the
// scrolling page tells which ones are seen; a short one is drawn whole. The user holding the keyboard focus,
// and the one being edited, stay drawn while scrolled away, so focus and the
// edit's text survive scrolling.
import { useState, type CSSProperties, type FocusEvent } from 'react';
import { useI18n } from '../../../i18n';
import type { UserRecord } from '../../../runtime/server/users';
import { UserCard } from './UserCard';
import type { UserViewProps } from './UserParts';
import { tableColumns, UserRow } from './UserRow';
import { columnsFor } from './rowWindow';
import { useRowWindow } from './useRowWindow';

export type UsersView = 'cards' | 'table';

export const cardHeight = 218;
export const cardGap = 12;
export const cardMinWidth = 330;
export const tableRowHeight = 48;
/** Lists up to this long are drawn whole: their cards stay well within the page's node budget. */
export const drawWholeUpTo = 60;

interface UserListProps {
  users: readonly UserRecord[];
  view: UsersView;
  /** A user drawn wherever the list is scrolled (the one being edited), or null. */
  keep: string | null;
  propsFor: (user: UserRecord) => UserViewProps;
}

const userIdOf = (target: EventTarget | null): string | null =>
  target instanceof Element ? (target.closest('[data-user-id]')?.getAttribute('data-user-id') ?? null) : null;

/** The indexes to draw: the window's, with the kept users' added in order. */
function drawnIndexes(users: readonly UserRecord[], from: number, to: number, keep: readonly (string | null)[]): number[] {
  const indexes = Array.from({ length: Math.max(0, to - from) }, (_, offset) => from + offset);
  for (const id of keep) {
    if (id === null) continue;
    const index = users.findIndex((user) => user.id === id);
    if (index >= 0 && (index < from || index >= to) && !indexes.includes(index)) indexes.push(index);
  }
  return indexes.sort((a, b) => a - b);
}

export function UserList({ users, view, keep, propsFor }: UserListProps) {
  const { t } = useI18n();
  const [list, setList] = useState<HTMLDivElement | null>(null);
  const [focused, setFocused] = useState<string | null>(null);
  const cards = view === 'cards';
  const rowsFor = (width: number) =>
    cards
      ? { rowHeight: cardHeight + cardGap, rowCount: Math.ceil(users.length / columnsFor(width, cardMinWidth, cardGap)) }
      : { rowHeight: tableRowHeight, rowCount: users.length };
  const { first, end, width } = useRowWindow(list, rowsFor);
  const columns = cards ? columnsFor(width, cardMinWidth, cardGap) : 1;
  const whole = users.length <= drawWholeUpTo;
  const indexes = drawnIndexes(users, whole ? 0 : first * columns, whole ? users.length : Math.min(end * columns, users.length), [
    focused,
    keep,
  ]);

  const focusEvents = {
    onFocus: (event: FocusEvent) => {
      const id = userIdOf(event.target);
      if (id !== focused) setFocused(id);
    },
    onBlur: (event: FocusEvent) => {
      if (!list?.contains(event.relatedTarget as Node | null)) setFocused(null);
    },
  };

  if (cards) {
    const rows = Math.ceil(users.length / columns);
    const share = `(100% - ${(columns - 1) * cardGap}px) / ${columns}`;
    const place = (index: number): CSSProperties => {
      const column = index % columns;
      return {
        top: Math.floor(index / columns) * (cardHeight + cardGap),
        left: `calc(${share} * ${column} + ${column * cardGap}px)`,
        width: `calc(${share})`,
        height: cardHeight,
      };
    };
    return (
      <div
        ref={setList}
        className="users-list"
        style={{ height: Math.max(0, rows * (cardHeight + cardGap) - cardGap) }}
        data-testid="users-list"
        {...focusEvents}
      >
        {indexes.map((index) => (
          <UserCard key={users[index].id} {...propsFor(users[index])} style={place(index)} />
        ))}
      </div>
    );
  }

  return (
    <div role="table" aria-rowcount={users.length + 1} className="users-table" data-testid="users-table">
      <div role="row" aria-rowindex={1} className="users-row users-row--head">
        {tableColumns.map((key) => (
          <span role="columnheader" className="users-row__cell" key={key}>
            {t(key)}
          </span>
        ))}
      </div>
      <div ref={setList} className="users-table__body" style={{ height: users.length * tableRowHeight }} {...focusEvents}>
        {indexes.map((index) => (
          <UserRow
            key={users[index].id}
            {...propsFor(users[index])}
            index={index}
            style={{ top: index * tableRowHeight, height: tableRowHeight }}
          />
        ))}
      </div>
    </div>
  );
}

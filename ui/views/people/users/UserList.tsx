// The users on show, as cards or as table rows. Every card and every row has a
// fixed height, so a long list draws only those in view (see usePageWindow).
import { useI18n } from '../../../i18n';
import { columnsFor, gridHeight, gridPlace } from '../../../runtime/controls/pageWindow';
import { usePageWindow } from '../../../runtime/controls/usePageWindow';
import type { UserRecord } from '../../../runtime/server/users';
import { UserCard } from './UserCard';
import type { UserViewProps } from './UserParts';
import { tableColumns, UserRow } from './UserRow';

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

export function UserList({ users, view, keep, propsFor }: UserListProps) {
  const { t } = useI18n();
  const cards = view === 'cards';
  const { listRef, indexes, columns, focusEvents } = usePageWindow({
    count: users.length,
    pitch: cards ? cardHeight + cardGap : tableRowHeight,
    columnsFor: cards ? (width) => columnsFor(width, cardMinWidth, cardGap) : undefined,
    drawWholeUpTo,
    keyOf: (index) => users[index].id,
    keyAttribute: 'data-user-id',
    keep,
  });

  if (cards) {
    return (
      <div
        ref={listRef}
        className="users-list"
        style={{ height: gridHeight(users.length, columns, cardHeight, cardGap) }}
        data-testid="users-list"
        {...focusEvents}
      >
        {indexes.map((index) => (
          <UserCard key={users[index].id} {...propsFor(users[index])} style={gridPlace(index, columns, cardHeight, cardGap)} />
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
      <div ref={listRef} className="users-table__body" style={{ height: users.length * tableRowHeight }} {...focusEvents}>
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

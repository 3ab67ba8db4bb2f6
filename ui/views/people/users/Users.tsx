// The users page: every monitored user as a card or a table row, filtered and sorted
// in the console; rename, move to a group, dismiss and restore.
import { useMemo, useState } from 'react';
import { useI18n, type TranslationKey } from '../../../i18n';
import { ConfirmDialog } from '../../../runtime/controls/ConfirmDialog';
import { EmptyState } from '../../../runtime/controls/EmptyState';
import { FilterBar } from '../../../runtime/controls/FilterBar';
import { SegmentedControl } from '../../../runtime/controls/SegmentedControl';
import { SearchBox } from '../../../runtime/controls/SearchBox';
import { Select } from '../../../runtime/controls/Select';
import { Switch } from '../../../runtime/controls/Switch';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { ChevronDownIcon, ChevronUpIcon } from '../../../runtime/icons';
import { canDo } from '../../../runtime/permissions';
import { setUserDismissed, updateUser, userName, type UserRecord } from '../../../runtime/server/users';
import { useServerData } from '../../../runtime/server/useServerData';
import { sendChange } from '../../../runtime/server/writes';
import { usePermissions } from '../../../runtime/session';
import { UserList, type UsersView } from './UserList';
import type { UserEdit, UserViewProps } from './UserParts';
import {
  emptyUsersData,
  initialFilter,
  loadUsersPage,
  nextSort,
  sortKeys,
  userCounts,
  visibleUsers,
  withDismissed,
  withEdit,
  type SortKey,
  type StatusFilter,
} from './usersModel';
import './Users.css';

const sortLabels: Record<SortKey, TranslationKey> = {
  display_name: 'users.sortBy.name',
  status: 'users.sortBy.status',
  group: 'users.sortBy.group',
  last_active: 'users.sortBy.activity',
};

// The view chosen last, kept while the console runs.
let chosenView: UsersView = 'cards';

export function Users() {
  const { t } = useI18n();
  const permissions = usePermissions();
  const { data, error, state, loads, reload, update, send } = useServerData(loadUsersPage, [], {
    initial: emptyUsersData,
    errorPrefix: 'Load users error:',
  });
  const [filter, setFilter] = useState(initialFilter);
  const [view, setView] = useState(chosenView);
  const [edit, setEdit] = useState<UserEdit | null>(null);
  const [dismissing, setDismissing] = useState<UserRecord | null>(null);
  const shown = useMemo(() => visibleUsers(data.users, data.groups, filter), [data, filter]);
  const counts = useMemo(() => userCounts(data.users), [data.users]);
  const groupName = useMemo(() => new Map(data.groups.map((group) => [group.id, group.name])), [data.groups]);

  const saveEdit = () => {
    if (!edit) return;
    const { id, name, groupId } = edit;
    update((current) => ({ ...current, users: withEdit(current.users, id, name, groupId) }));
    setEdit(null);
    void sendChange(() => updateUser(id, name, groupId), { logPrefix: 'Update user error:', reload, send });
  };

  const setDismissed = (user: UserRecord, dismissed: boolean) => {
    update((current) => ({ ...current, users: withDismissed(current.users, user.id, dismissed) }));
    void sendChange(() => setUserDismissed(user.id, dismissed), { logPrefix: 'Dismiss user error:', reload, send });
  };

  const canEdit = canDo(permissions, 'users.edit');
  const canDismiss = canDo(permissions, 'users.dismiss');
  const propsFor = (user: UserRecord): UserViewProps => ({
    user,
    groupName: groupName.get(user.groupId),
    groups: data.groups,
    edit: edit?.id === user.id ? edit : null,
    canEdit,
    canDismiss,
    onEdit: () => setEdit({ id: user.id, name: userName(user), groupId: user.groupId }),
    onEditChange: setEdit,
    onSave: saveEdit,
    onCancel: () => setEdit(null),
    onDismiss: () => setDismissing(user),
    onRestore: () => setDismissed(user, false),
  });

  const groupOptions = [
    { value: 'all', label: t('filter.allGroups') },
    { value: 'unassigned', label: t('users.filter.unassigned') },
    ...data.groups.map((group) => ({ value: group.id, label: group.name })),
  ];
  const statusOptions: { value: StatusFilter; label: string }[] = [
    { value: 'all', label: t('users.filter.allStatuses') },
    { value: 'online', label: t('common.online') },
    { value: 'offline', label: t('common.offline') },
    { value: 'dismissed', label: t('users.filter.dismissed') },
  ];

  return (
    <ViewPage
      title={t('users.title')}
      subtitle={<span data-testid="users-subtitle">{t('users.subtitle', counts)}</span>}
      testId="view-users"
      problem={error}
      data={{ 'data-state': state, 'data-loads': loads }}
      actions={
        <SegmentedControl
          label={t('users.view')}
          value={view}
          onChange={(next) => {
            chosenView = next;
            setView(next);
          }}
          options={[
            { value: 'cards', label: t('users.view.cards'), testId: 'users-view-cards' },
            { value: 'table', label: t('users.view.table'), testId: 'users-view-table' },
          ]}
          testId="users-view"
        />
      }
    >
      <FilterBar
        end={
          <>
            <Switch
              checked={filter.showDismissed}
              onChange={(showDismissed) => setFilter({ ...filter, showDismissed })}
              label={t('users.showDismissed')}
              testId="users-show-dismissed"
            />
            <div className="users-sort">
              <span className="users-sort__label">{t('users.sort')}</span>
              {sortKeys.map((key) => {
                const active = filter.sortKey === key;
                const Arrow = filter.descending ? ChevronDownIcon : ChevronUpIcon;
                return (
                  <button
                    key={key}
                    type="button"
                    className={`users-sort__button ${active ? 'is-active' : ''}`}
                    onClick={() => setFilter(nextSort(filter, key))}
                    data-testid={`users-sort-${key}`}
                  >
                    {t(sortLabels[key])}
                    {active && <Arrow />}
                  </button>
                );
              })}
            </div>
          </>
        }
      >
        <SearchBox
          onSearch={(search) => setFilter((current) => ({ ...current, search }))}
          placeholder={t('users.search')}
          testId="users-search"
        />
        <Select
          value={filter.group}
          onChange={(group) => setFilter({ ...filter, group })}
          options={groupOptions}
          testId="users-group-filter"
        />
        <Select
          value={filter.status}
          onChange={(status) => setFilter({ ...filter, status })}
          options={statusOptions}
          testId="users-status-filter"
        />
      </FilterBar>

      {shown.length === 0 ? (
        state !== 'loading' && <EmptyState text={t('users.empty')} testId="users-empty" />
      ) : (
        <UserList users={shown} view={view} keep={edit?.id ?? null} propsFor={propsFor} />
      )}

      {dismissing && (
        <ConfirmDialog
          title={t('users.confirmDismiss.title')}
          message={t('users.confirmDismiss.message', { name: userName(dismissing) })}
          confirmLabel={t('users.action.dismiss')}
          cancelLabel={t('common.cancel')}
          danger
          onConfirm={() => {
            setDismissing(null);
            setDismissed(dismissing, true);
          }}
          onCancel={() => setDismissing(null)}
        />
      )}
    </ViewPage>
  );
}

// The screenshots page: a paged, filtered grid of thumbnails and a viewer that steps through it.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useI18n } from '../../../i18n';
import { DatePicker } from '../../../runtime/controls/DatePicker';
import { EmptyState } from '../../../runtime/controls/EmptyState';
import { FilterBar } from '../../../runtime/controls/FilterBar';
import { Pager } from '../../../runtime/controls/Pager';
import { Picker } from '../../../runtime/controls/Picker';
import { SearchBox } from '../../../runtime/controls/SearchBox';
import { Select } from '../../../runtime/controls/Select';
import { useListState } from '../../../runtime/controls/useListState';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { todayIso } from '../../../runtime/dates';
import { loadGroups } from '../../../runtime/server/groups';
import { loadScreenshots, screenshotsEndpoint, type ScreenshotQuery } from '../../../runtime/server/screenshots';
import { useServerData } from '../../../runtime/server/useServerData';
import { sharedUsers, searchUsers, type UserRecord } from '../../../runtime/server/users';
import { cutText } from '../../../runtime/text';
import { ScreenshotCard } from './ScreenshotCard';
import { ScreenshotViewer } from './ScreenshotViewer';
import {
  growOptions,
  joinRows,
  noReferences,
  pageSizes,
  userChoice,
  withUser,
  type References,
  type ScreenshotFilters,
} from './screenshotsModel';
import { useThumbnails } from './useThumbnails';
import './Screenshots.css';

const titleOptionLength = 40;

/**
 * Every user (the list shared with the other views that name users) and the groups; either
 * list that fails to load stays empty (`usersKnown` tells which).
 */
type LoadedReferences = References & { usersKnown: boolean };
const loadReferences = (): Promise<LoadedReferences> =>
  Promise.all([
    sharedUsers().then(
      (users) => ({ users, known: true }),
      () => ({ users: [], known: false }),
    ),
    loadGroups().catch(() => []),
  ]).then(([users, groups]) => ({ users: users.users, groups, usersKnown: users.known }));

const emptyPage = { rows: [], total: 0 };

export function Screenshots() {
  const { t } = useI18n();
  const [list, controls] = useListState<ScreenshotFilters>({
    page: 1,
    pageSize: pageSizes[0],
    search: '',
    filters: { userId: 'all', groupId: 'all', app: 'all', title: 'all', day: todayIso() },
  });
  const query: ScreenshotQuery = { page: list.page, perPage: list.pageSize, search: list.search, ...list.filters };
  const endpoint = screenshotsEndpoint(query);
  // No users, no rows: once the users are read and there are none, the rows are not asked
  // for and the page shows that there are none. When the users could not be read the
  // server answers for the screenshots itself (a refusal is then shown).
  const noUsers = useRef(false);
  // The rows are asked for first and shown as they come; the lists follow in parallel and
  // name the cards when they arrive.
  const shots = useServerData(() => (noUsers.current ? Promise.resolve(emptyPage) : loadScreenshots(query)), [endpoint], {
    initial: emptyPage,
    errorPrefix: 'Screenshots load error:',
  });
  const references = useServerData(loadReferences, [], { initial: { ...noReferences, usersKnown: false } });
  const refs = references.data;
  const none = refs.usersKnown && refs.users.length === 0;
  noUsers.current = none;
  const page = none ? emptyPage : shots.data;

  // Users that the picker's searches found, so that one chosen from them is named on the cards.
  const found = useRef(new Map<string, UserRecord>());
  const [chosenUser, setChosenUser] = useState<UserRecord | null>(null);
  const findUsers = useCallback(
    (text: string) =>
      searchUsers(text).then((users) => {
        for (const user of users) found.current.set(user.id, user);
        return users.map(userChoice);
      }),
    [],
  );
  const listsLoading = references.state === 'loading';
  const rows = useMemo(
    () => joinRows(page.rows, listsLoading ? null : withUser(refs, chosenUser)),
    [page.rows, listsLoading, refs, chosenUser],
  );
  const { thumbnails, cardRef } = useThumbnails(page.rows);

  const [apps, setApps] = useState<string[]>([]);
  const [titles, setTitles] = useState<string[]>([]);
  useEffect(() => {
    setApps((options) =>
      growOptions(
        options,
        page.rows.map((row) => row.appName),
      ),
    );
    setTitles((options) =>
      growOptions(
        options,
        page.rows.map((row) => row.windowTitle),
      ),
    );
  }, [page.rows]);

  const allUsers = t('filter.allUsers');
  const allGroups = t('filter.allGroups');
  const userChoices = useMemo(() => [{ value: 'all', label: allUsers }, ...refs.users.map(userChoice)], [refs.users, allUsers]);
  const groupChoices = useMemo(
    () => [{ value: 'all', label: allGroups }, ...refs.groups.map((group) => ({ value: group.id, label: group.name }))],
    [refs.groups, allGroups],
  );

  const [openId, setOpenId] = useState<string | null>(null);
  const openRow = openId === null ? undefined : rows.find((row) => row.id === openId);
  const unknown = t('screenshots.unknownUser');
  const loading = shots.state === 'loading';

  return (
    <ViewPage
      title={t('screenshots.title')}
      subtitle={<span data-testid="screenshots-count">{t('screenshots.subtitle', { shown: rows.length, total: page.total })}</span>}
      testId="view-screenshots"
      problem={none ? null : shots.error}
      data={{ 'data-state': shots.state, 'data-loads': shots.loads }}
    >
      <FilterBar testId="screenshots-filters">
        <SearchBox placeholder={t('screenshots.search')} onSearch={controls.setSearch} testId="screenshots-search" />
        <Picker
          value={list.filters.userId}
          onChange={(userId) => {
            setChosenUser(found.current.get(userId) ?? null);
            controls.setFilter({ userId });
          }}
          options={userChoices}
          search={findUsers}
          searchPlaceholder={t('picker.searchUsers')}
          testId="screenshots-user"
        />
        <Picker
          value={list.filters.groupId}
          onChange={(groupId) => controls.setFilter({ groupId })}
          options={groupChoices}
          searchPlaceholder={t('picker.searchGroups')}
          testId="screenshots-group"
        />
        <Select
          value={list.filters.app}
          onChange={(app) => controls.setFilter({ app })}
          options={[{ value: 'all', label: t('filter.allApps') }, ...apps.map((app) => ({ value: app, label: app }))]}
          testId="screenshots-app"
        />
        <Select
          value={list.filters.title}
          onChange={(title) => controls.setFilter({ title })}
          options={[
            { value: 'all', label: t('filter.allTitles') },
            ...titles.map((title) => ({ value: title, label: cutText(title, titleOptionLength) })),
          ]}
          testId="screenshots-title"
        />
        <DatePicker
          value={list.filters.day}
          maxDate={todayIso()}
          onChange={(day) => controls.setFilter({ day })}
          testId="screenshots-day"
        />
      </FilterBar>

      {rows.length === 0 ? (
        !loading && <EmptyState text={t('screenshots.empty')} testId="screenshots-empty" />
      ) : (
        <div className="screenshots-grid" data-testid="screenshots-grid" aria-busy={shots.state === 'loading' || undefined}>
          {rows.map((row) => (
            <ScreenshotCard
              key={row.id}
              row={row}
              unknown={unknown}
              thumbnail={thumbnails.get(row.id)}
              cardRef={cardRef(row.id)}
              onOpen={() => setOpenId(row.id)}
            />
          ))}
        </div>
      )}

      <Pager
        total={page.total}
        page={list.page}
        pageSize={list.pageSize}
        pageSizes={pageSizes}
        onChange={(next) => (next.pageSize !== list.pageSize ? controls.setPageSize(next.pageSize) : controls.setPage(next.page))}
        testId="screenshots-pager"
      />

      {openRow && (
        <ScreenshotViewer
          rows={rows}
          row={openRow}
          unknown={unknown}
          thumbnail={thumbnails.get(openRow.id)}
          onSelect={setOpenId}
          onClose={() => setOpenId(null)}
        />
      )}
    </ViewPage>
  );
}

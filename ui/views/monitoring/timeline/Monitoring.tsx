// The monitoring page: one card per group with the day's timeline of each user.
import { useCallback, useEffect, useState } from 'react';
import { useI18n } from '../../../i18n';
import { DatePicker } from '../../../runtime/controls/DatePicker';
import { EmptyState } from '../../../runtime/controls/EmptyState';
import { Picker } from '../../../runtime/controls/Picker';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { emptyDay } from '../../../runtime/server/monitoring';
import { useServerData } from '../../../runtime/server/useServerData';
import { CardSlot, estimatedCardHeight } from './CardSlot';
import { GroupCard } from './GroupCard';
import { allGroups, keptZooms, loadDay, shownDay, shownGroups } from './monitoringModel';
import { utcToday } from './timeText';
import { fullDay, type TimeWindow } from './zoom';
import './Monitoring.css';

export function Monitoring() {
  const { t } = useI18n();
  const [today] = useState(utcToday);
  const [date, setDate] = useState(today);
  const [filter, setFilter] = useState(allGroups);
  const [zooms, setZooms] = useState<Record<string, TimeWindow>>({});
  const [cardHeights] = useState(() => new Map<string, number>());
  const {
    data: loaded,
    error,
    pending,
    loads,
  } = useServerData(() => loadDay(date), [date], { initial: emptyDay, errorPrefix: 'Monitoring load error:' });
  const data = shownDay(loaded, error);

  // A card keeps its zoom while the loaded days still hold its group.
  useEffect(() => setZooms((current) => keptZooms(current, data.groups)), [data]);

  const onWindow = useCallback((groupId: string, window: TimeWindow) => setZooms((current) => ({ ...current, [groupId]: window })), []);

  const groups = shownGroups(data.groups, filter);
  const options = [
    { value: allGroups, label: t('monitoring.allGroups') },
    ...data.groups.map((group) => ({ value: group.id, label: group.name })),
  ];

  return (
    <ViewPage
      className="monitoring-page"
      title={t('monitoring.title')}
      subtitle={t('monitoring.subtitle')}
      actions={
        <div className="monitoring-toolbar">
          <Picker
            value={filter}
            onChange={setFilter}
            options={options}
            searchPlaceholder={t('picker.searchGroups')}
            className="monitoring-toolbar__group"
            testId="monitoring-group"
          />
          {/* A cleared date means today again. */}
          <DatePicker value={date} onChange={(next) => setDate(next || today)} maxDate={today} testId="monitoring-date" />
        </div>
      }
      testId="view-monitoring"
      problem={error}
      data={{ 'data-state': pending ? 'loading' : 'loaded', 'data-loads': loads, 'data-date': date }}
    >
      {pending && <div className="monitoring-loading">{t('monitoring.loading')}</div>}
      {groups.length === 0 && !pending ? (
        <EmptyState text={t('monitoring.empty')} testId="monitoring-empty" />
      ) : (
        <div className="monitoring-cards">
          {groups.map((group) => (
            <CardSlot
              key={group.id}
              heights={cardHeights}
              id={group.id}
              estimate={estimatedCardHeight(group.users.count, window.innerHeight)}
            >
              <GroupCard group={group} window={zooms[group.id] ?? fullDay} onWindow={onWindow} />
            </CardSlot>
          ))}
        </div>
      )}
    </ViewPage>
  );
}

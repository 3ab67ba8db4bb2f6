// One group: its schedule, working days, members and the actions allowed. Every
// card has the same height, so a long list draws only the cards in view: each
// line is one line high, and a name that does not fit is cut, whole in its tooltip.
import type { CSSProperties } from 'react';
import { useI18n } from '../../../i18n';
import { Dot } from '../../../runtime/controls/Dot';
import { IconButton } from '../../../runtime/controls/IconButton';
import { GroupsIcon, PencilIcon, TrashIcon } from '../../../runtime/icons';
import type { GroupRecord } from '../../../runtime/server/groups';
import { dayKeys, secondsToTime } from './groupsModel';

interface GroupCardProps {
  group: GroupRecord;
  style: CSSProperties;
  onEdit: (() => void) | null;
  onDelete: (() => void) | null;
}

export function GroupCard({ group, style, onEdit, onDelete }: GroupCardProps) {
  const { t } = useI18n();
  return (
    <div className="groups-card" data-testid="group-card" data-group-id={group.id} style={style}>
      <div className="groups-card__head">
        <span className="groups-card__icon">
          <GroupsIcon />
        </span>
        <div className="groups-card__actions">
          {onEdit && (
            <IconButton framed label={t('groups.modal.editTitle')} onClick={onEdit} testId="group-edit">
              <PencilIcon />
            </IconButton>
          )}
          {onDelete && (
            <IconButton framed tone="danger" label={t('groups.confirmDelete.title')} onClick={onDelete} testId="group-delete">
              <TrashIcon size={16} />
            </IconButton>
          )}
        </div>
      </div>
      <div className="groups-card__name" title={group.name} data-testid="group-name">
        {group.name}
      </div>
      <div className="groups-card__schedule" data-testid="group-schedule">
        {group.workStart === null ? '—' : secondsToTime(group.workStart)} — {group.workEnd === null ? '—' : secondsToTime(group.workEnd)}
      </div>
      <div className="groups-days">
        {dayKeys.map((key, index) => (
          <span key={key} className={`groups-day ${group.workDays[index] ? 'is-on' : ''}`}>
            {t(key)}
          </span>
        ))}
      </div>
      <div className="groups-card__counts">
        <span data-testid="group-users">{t('groups.card.users', { count: group.users.length })}</span>
        {group.users.length > 0 && (
          <span className="groups-online">
            <Dot tone={group.onlineCount > 0 ? 'online' : 'idle'} />
            {t('groups.card.online', { count: group.onlineCount })}
          </span>
        )}
      </div>
      <div className="groups-card__dates">
        <span>{t('groups.card.created', { date: group.createdAt.slice(0, 10) })}</span>
        <span>{t('groups.card.updated', { date: group.updatedAt.slice(0, 10) })}</span>
      </div>
    </div>
  );
}

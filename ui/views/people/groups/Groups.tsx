// The groups page: group cards with schedule and members; create, edit, delete.
import { useState } from 'react';
import { useI18n } from '../../../i18n';
import { ConfirmDialog } from '../../../runtime/controls/ConfirmDialog';
import { Dot } from '../../../runtime/controls/Dot';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { GroupsIcon, PencilIcon, PlusIcon, TrashIcon } from '../../../runtime/icons';
import { canDo } from '../../../runtime/permissions';
import { createGroup, deleteGroup, updateGroup, type GroupRecord } from '../../../runtime/server/groups';
import { useServerData } from '../../../runtime/server/useServerData';
import { sendChange } from '../../../runtime/server/writes';
import { usePermissions } from '../../../runtime/session';
import { GroupEditorDialog } from './GroupEditorDialog';
import {
  dayKeys,
  editorFor,
  emptyGroupsData,
  groupFields,
  loadGroupsPage,
  newGroupEditor,
  secondsToTime,
  type GroupEditor,
} from './groupsModel';
import './Groups.css';
import { Button } from '../../../runtime/controls/Button';
import { IconButton } from '../../../runtime/controls/IconButton';

export function Groups() {
  const { t } = useI18n();
  const permissions = usePermissions();
  const { data, error, state, loads, reload, update, send } = useServerData(loadGroupsPage, [], {
    initial: emptyGroupsData,
    errorPrefix: 'Load groups error:',
  });
  const [editor, setEditor] = useState<GroupEditor | null>(null);
  const [deleting, setDeleting] = useState<GroupRecord | null>(null);
  const canCreate = canDo(permissions, 'groups.create');

  const save = (done: GroupEditor) => {
    setEditor(null);
    const fields = groupFields(done);
    const id = done.id;
    void sendChange(() => (id === null ? createGroup(fields) : updateGroup(id, fields)), {
      logPrefix: 'Save group error:',
      reload,
      send,
    }).then((taken) => taken && reload());
  };

  const remove = (group: GroupRecord) => {
    setDeleting(null);
    update((current) => ({ ...current, groups: current.groups.filter((other) => other.id !== group.id) }));
    void sendChange(() => deleteGroup(group.id), { logPrefix: 'Delete group error:', reload, send });
  };

  return (
    <ViewPage
      title={t('groups.title')}
      subtitle={t('groups.subtitle')}
      actions={
        canCreate && (
          <Button variant="primary" onClick={() => setEditor(newGroupEditor())} testId="groups-new">
            <PlusIcon />
            {t('groups.newGroup')}
          </Button>
        )
      }
      testId="view-groups"
      problem={error}
      data={{ 'data-state': state, 'data-loads': loads }}
    >
      <div className="groups-grid">
        {data.groups.map((group) => (
          <div className="groups-card" key={group.id} data-testid="group-card" data-group-id={group.id}>
            <div className="groups-card__head">
              <span className="groups-card__icon">
                <GroupsIcon />
              </span>
              <div className="groups-card__actions">
                {canDo(permissions, 'groups.edit') && (
                  <IconButton framed label={t('groups.modal.editTitle')} onClick={() => setEditor(editorFor(group))} testId="group-edit">
                    <PencilIcon />
                  </IconButton>
                )}
                {canDo(permissions, 'groups.delete') && (
                  <IconButton
                    framed
                    tone="danger"
                    label={t('groups.confirmDelete.title')}
                    onClick={() => setDeleting(group)}
                    testId="group-delete"
                  >
                    <TrashIcon size={16} />
                  </IconButton>
                )}
              </div>
            </div>
            <div className="groups-card__name" data-testid="group-name">
              {group.name}
            </div>
            <div className="groups-card__schedule" data-testid="group-schedule">
              {group.workStart === null ? '—' : secondsToTime(group.workStart)} —{' '}
              {group.workEnd === null ? '—' : secondsToTime(group.workEnd)}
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
        ))}
        {canCreate && (
          <button type="button" className="groups-add" onClick={() => setEditor(newGroupEditor())} data-testid="groups-add-tile">
            <PlusIcon size={22} />
            {t('groups.addGroup')}
          </button>
        )}
      </div>

      {editor && <GroupEditorDialog editor={editor} data={data} onChange={setEditor} onSave={save} onClose={() => setEditor(null)} />}

      {deleting && (
        <ConfirmDialog
          title={t('groups.confirmDelete.title')}
          message={t('groups.confirmDelete.message', { name: deleting.name })}
          confirmLabel={t('groups.confirmDelete.confirm')}
          cancelLabel={t('common.cancel')}
          danger
          onConfirm={() => remove(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </ViewPage>
  );
}

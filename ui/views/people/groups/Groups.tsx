// The groups page: group cards with schedule and members; create, edit, delete.
// A long list draws only the cards in view (see usePageWindow); the add tile after
// the last card is always drawn.
import { useState } from 'react';
import { useI18n } from '../../../i18n';
import { ConfirmDialog } from '../../../runtime/controls/ConfirmDialog';
import { columnsFor, gridHeight, gridPlace } from '../../../runtime/controls/pageWindow';
import { usePageWindow } from '../../../runtime/controls/usePageWindow';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { PlusIcon } from '../../../runtime/icons';
import { canDo } from '../../../runtime/permissions';
import { createGroup, deleteGroup, updateGroup, type GroupRecord } from '../../../runtime/server/groups';
import { useServerData } from '../../../runtime/server/useServerData';
import { sendChange } from '../../../runtime/server/writes';
import { usePermissions } from '../../../runtime/session';
import { Button } from '../../../runtime/controls/Button';
import { GroupCard } from './GroupCard';
import { GroupEditorDialog } from './GroupEditorDialog';
import { editorFor, emptyGroupsData, groupFields, loadGroupsPage, newGroupEditor, type GroupEditor } from './groupsModel';
import './Groups.css';

export const cardHeight = 212;
export const cardGap = 16;
/** The narrowest card holding its longest line (the working days, the dates) on one line in every language. */
export const cardMinWidth = 310;
/** Lists up to this long are drawn whole: their cards stay well within the page's node budget. */
export const drawWholeUpTo = 40;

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
  const { listRef, indexes, columns, focusEvents } = usePageWindow({
    count: data.groups.length,
    pitch: cardHeight + cardGap,
    columnsFor: (width) => columnsFor(width, cardMinWidth, cardGap),
    drawWholeUpTo,
    keyOf: (index) => data.groups[index].id,
    keyAttribute: 'data-group-id',
  });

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
      <div
        ref={listRef}
        className="groups-grid"
        style={{ height: gridHeight(data.groups.length + (canCreate ? 1 : 0), columns, cardHeight, cardGap) }}
        data-testid="groups-grid"
        {...focusEvents}
      >
        {indexes.map((index) => {
          const group = data.groups[index];
          return (
            <GroupCard
              key={group.id}
              group={group}
              style={gridPlace(index, columns, cardHeight, cardGap)}
              onEdit={canDo(permissions, 'groups.edit') ? () => setEditor(editorFor(group)) : null}
              onDelete={canDo(permissions, 'groups.delete') ? () => setDeleting(group) : null}
            />
          );
        })}
        {canCreate && (
          <button
            type="button"
            className="groups-add"
            style={gridPlace(data.groups.length, columns, cardHeight, cardGap)}
            onClick={() => setEditor(newGroupEditor())}
            data-testid="groups-add-tile"
          >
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

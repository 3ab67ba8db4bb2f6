// The group editor: name, working hours, working days and members.
import { useState, type CSSProperties, type ReactNode } from 'react';
import { useI18n } from '../../../i18n';
import { EditorDialog } from '../../../runtime/controls/EditorDialog';
import { Dot } from '../../../runtime/controls/Dot';
import { Field } from '../../../runtime/controls/Field';
import { filterByText } from '../../../runtime/controls/pickerModel';
import { Select } from '../../../runtime/controls/Select';
import { TextInput } from '../../../runtime/controls/TextInput';
import { useRowWindow } from '../../../runtime/controls/useRowWindow';
import type { GroupMember } from '../../../runtime/server/groups';
import { availableUsers, dayKeys, canSaveGroup, hourTexts, minuteTexts, type GroupEditor, type GroupsData } from './groupsModel';

interface Props {
  editor: GroupEditor;
  data: GroupsData;
  onChange: (editor: GroupEditor) => void;
  onSave: (editor: GroupEditor) => void;
  onClose: () => void;
}

const hourOptions = hourTexts.map((value) => ({ value, label: value }));
const minuteOptions = minuteTexts.map((value) => ({ value: value as string, label: value }));

function TimeField({
  label,
  value,
  onChange,
  testId,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  testId: string;
}) {
  const [hours, minutes] = value.split(':');
  return (
    <div className="field">
      <span className="field__label">{label}</span>
      <div className="groups-time">
        <Select
          size="sm"
          value={hours}
          onChange={(next) => onChange(`${next}:${minutes}`)}
          options={hourOptions}
          testId={`${testId}-hours`}
        />
        <span>:</span>
        <Select
          size="sm"
          value={minutes}
          onChange={(next) => onChange(`${hours}:${next}`)}
          options={minuteOptions}
          testId={`${testId}-minutes`}
        />
      </div>
    </div>
  );
}

const memberRowHeight = 40;
const memberRows = 5;
const memberText = (user: GroupMember) => `${user.name} ${user.hostname}`;

/** A list of users that keeps only the rows in view in the document, however many there are. */
function MemberList({
  users,
  testId,
  row,
}: {
  users: readonly GroupMember[];
  testId: string;
  row: (user: GroupMember, style: CSSProperties) => ReactNode;
}) {
  const { t } = useI18n();
  const { boxProps, rowsStyle, rowStyle, start, end } = useRowWindow(users.length, memberRows, memberRowHeight);
  return (
    <div className="groups-members" {...boxProps} data-testid={testId}>
      {users.length === 0 ? (
        <div className="groups-members__empty">{t('picker.noMatches')}</div>
      ) : (
        <div style={rowsStyle}>{users.slice(start, end).map((user, offset) => row(user, rowStyle(start + offset)))}</div>
      )}
    </div>
  );
}

export function GroupEditorDialog({ editor, data, onChange, onSave, onClose }: Props) {
  const { t } = useI18n();
  const [query, setQuery] = useState('');
  const available = availableUsers(data, editor);
  const shownMembers = filterByText(editor.members, query, memberText);
  const shownAvailable = filterByText(available, query, memberText);
  const memberRow = (user: GroupMember, action: () => void, label: string, testId: string, style: CSSProperties) => (
    <div className="groups-member" key={user.id} style={style}>
      <Dot tone={user.online ? 'online' : 'idle'} />
      <span className="groups-member__name">{user.name}</span>
      <span className="groups-member__host">{user.hostname}</span>
      <button type="button" className="kx-link-button" onClick={action} data-testid={testId} data-user-id={user.id}>
        {label}
      </button>
    </div>
  );

  return (
    <EditorDialog
      title={t(editor.id === null ? 'groups.modal.createTitle' : 'groups.modal.editTitle')}
      onClose={onClose}
      onSave={() => onSave(editor)}
      canSave={canSaveGroup(editor)}
      cancelLabel={t('groups.modal.cancel')}
      saveLabel={t(editor.id === null ? 'groups.modal.create' : 'groups.modal.save')}
      testId="group-editor"
    >
      <Field label={t('groups.modal.name')}>
        <TextInput
          value={editor.name}
          maxLength={200}
          placeholder={t('groups.modal.namePh')}
          onChange={(name) => onChange({ ...editor, name })}
          autoFocusInDialog
          testId="group-editor-name"
        />
      </Field>
      <div className="field-row">
        <TimeField
          label={t('groups.modal.workStart')}
          value={editor.start}
          onChange={(start) => onChange({ ...editor, start })}
          testId="group-start"
        />
        <TimeField
          label={t('groups.modal.workEnd')}
          value={editor.end}
          onChange={(end) => onChange({ ...editor, end })}
          testId="group-end"
        />
      </div>
      <div className="field">
        <span className="field__label">{t('groups.modal.workDays')}</span>
        <div className="groups-days">
          {dayKeys.map((key, index) => (
            <button
              key={key}
              type="button"
              className={`groups-day groups-day--toggle ${editor.days[index] ? 'is-on' : ''}`}
              aria-pressed={editor.days[index]}
              onClick={() => onChange({ ...editor, days: editor.days.map((on, day) => (day === index ? !on : on)) })}
              data-testid={`group-day-${index}`}
            >
              {t(key)}
            </button>
          ))}
        </div>
      </div>
      {editor.members.length + available.length > 0 && (
        <TextInput value={query} placeholder={t('picker.searchUsers')} onChange={setQuery} testId="group-member-search" />
      )}
      {editor.members.length > 0 && (
        <div className="field">
          <span className="field__label">{t('groups.modal.inGroup', { count: editor.members.length })}</span>
          <MemberList
            key={query}
            users={shownMembers}
            testId="group-members"
            row={(user, style) =>
              memberRow(
                user,
                () => onChange({ ...editor, members: editor.members.filter((other) => other.id !== user.id) }),
                t('groups.modal.remove'),
                'group-member-remove',
                style,
              )
            }
          />
        </div>
      )}
      {available.length > 0 && (
        <div className="field">
          <span className="field__label">{t('groups.modal.available', { count: available.length })}</span>
          <MemberList
            key={query}
            users={shownAvailable}
            testId="group-available"
            row={(user, style) =>
              memberRow(
                user,
                () => onChange({ ...editor, members: [...editor.members, user] }),
                t('groups.modal.add'),
                'group-member-add',
                style,
              )
            }
          />
        </div>
      )}
    </EditorDialog>
  );
}

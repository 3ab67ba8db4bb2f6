// The groups page's rules: quarter-hour schedule texts, the editor's state and
// which users it offers for assignment.
import type { TranslationKey } from '../../../i18n';
import { pad2 } from '../../../runtime/dates';
import { loadGroups, type GroupFields, type GroupMember, type GroupRecord } from '../../../runtime/server/groups';
import { sharedUsers, userName } from '../../../runtime/server/users';

export interface GroupsData {
  groups: GroupRecord[];
  /** Users that are not dismissed, as the editor offers them. */
  users: GroupMember[];
}

export const emptyGroupsData: GroupsData = { groups: [], users: [] };

export async function loadGroupsPage(): Promise<GroupsData> {
  const [groups, users] = await Promise.all([loadGroups(), sharedUsers()]);
  return {
    groups,
    users: users
      .filter((user) => !user.dismissed)
      .map((user) => ({ id: user.id, name: userName(user), hostname: user.hostname, online: user.online })),
  };
}

/** Monday first, as the server sends the working days. */
export const dayKeys: readonly TranslationKey[] = [
  'groups.day.mon',
  'groups.day.tue',
  'groups.day.wed',
  'groups.day.thu',
  'groups.day.fri',
  'groups.day.sat',
  'groups.day.sun',
];

export const hourTexts = Array.from({ length: 24 }, (_, hour) => pad2(hour));
export const minuteTexts = ['00', '15', '30', '45'] as const;

/** Seconds after midnight as "hh:mm", minutes rounded down to a quarter hour. */
export function secondsToTime(seconds: number): string {
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return `${pad2(hours)}:${pad2(minutes - (minutes % 15))}`;
}

export function timeToSeconds(text: string): number {
  const [hours, minutes] = text.split(':').map(Number);
  return (hours || 0) * 3600 + (minutes || 0) * 60;
}

export interface GroupEditor {
  /** The group being edited; null for a new one. */
  id: string | null;
  name: string;
  start: string;
  end: string;
  days: boolean[];
  members: GroupMember[];
}

export const newGroupEditor = (): GroupEditor => ({
  id: null,
  name: '',
  start: '09:00',
  end: '18:00',
  days: [true, true, true, true, true, false, false],
  members: [],
});

export function editorFor(group: GroupRecord): GroupEditor {
  return {
    id: group.id,
    name: group.name,
    start: secondsToTime(group.workStart ?? 0),
    end: secondsToTime(group.workEnd ?? 0),
    days: [...group.workDays],
    members: [...group.users],
  };
}

/** Users not dismissed, in no other group and not already chosen. */
export function availableUsers(data: GroupsData, editor: GroupEditor): GroupMember[] {
  const taken = new Set(data.groups.filter((group) => group.id !== editor.id).flatMap((group) => group.users.map((member) => member.id)));
  editor.members.forEach((member) => taken.add(member.id));
  return data.users.filter((user) => !taken.has(user.id));
}

export const canSaveGroup = (editor: GroupEditor): boolean => editor.name.trim() !== '';

/** The body of a create or update call; the name goes as typed. */
export function groupFields(editor: GroupEditor): GroupFields {
  return {
    name: editor.name,
    work_start: timeToSeconds(editor.start),
    work_end: timeToSeconds(editor.end),
    work_days: editor.days,
    user_ids: editor.members.map((member) => member.id),
  };
}

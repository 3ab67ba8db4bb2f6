// Groups of monitored users with their working schedule ("/api/groups").
import { apiGet, apiPost } from '../api';
import { isRecord } from '../records';
import { flagOf, numberOf, requireList, textOf, type Item } from './read';
import { changingUsers } from './users';

export interface GroupMember {
  id: string;
  name: string;
  hostname: string;
  online: boolean;
}

export interface GroupRecord {
  id: string;
  name: string;
  /** Start and end of the working day in seconds after midnight; null when not set. */
  workStart: number | null;
  workEnd: number | null;
  /** Monday first; a missing or malformed list reads as no working days. */
  workDays: boolean[];
  users: GroupMember[];
  onlineCount: number;
  createdAt: string;
  updatedAt: string;
}

const secondsOfDay = (value: unknown): number | null =>
  typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 86400 ? value : null;

function readWorkDays(value: unknown): boolean[] {
  const days = Array.isArray(value) ? value : [];
  return Array.from({ length: 7 }, (_, index) => flagOf(days[index]));
}

export function readGroup(item: Item): GroupRecord {
  const members = Array.isArray(item.users) ? item.users : [];
  return {
    id: textOf(item.id),
    name: textOf(item.name),
    workStart: secondsOfDay(item.work_start),
    workEnd: secondsOfDay(item.work_end),
    workDays: readWorkDays(item.work_days),
    users: members.filter(isRecord).map((member) => ({
      id: textOf(member.id),
      name: textOf(member.name),
      hostname: textOf(member.hostname),
      online: flagOf(member.online),
    })),
    onlineCount: numberOf(item.online_count),
    createdAt: textOf(item.created_at),
    updatedAt: textOf(item.updated_at),
  };
}

export const readGroups = (answer: unknown): GroupRecord[] => requireList(answer, 'groups', readGroup);

export const loadGroups = (): Promise<GroupRecord[]> => apiGet('/api/groups').then(readGroups);

export interface GroupFields {
  name: string;
  work_start: number;
  work_end: number;
  work_days: boolean[];
  user_ids: string[];
}

export const createGroup = (fields: GroupFields): Promise<unknown> => changingUsers(apiPost('/api/groups/create', fields));

export const updateGroup = (id: string, fields: GroupFields): Promise<unknown> =>
  changingUsers(apiPost('/api/groups/update', { id, ...fields }));

export const deleteGroup = (id: string): Promise<unknown> => changingUsers(apiPost('/api/groups/delete', { id }));

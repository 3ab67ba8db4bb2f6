// The server reads behind the assistant's tools. Each returns the server's answer
// as it came; the tools condense it for the language model.
import { apiGet } from '../api';
import { loadDayAnswer } from './monitoring';
import { withQuery, type QueryValue } from './query';

type Params = ReadonlyArray<readonly [string, QueryValue]>;
const read = (path: string, params: Params = []): Promise<unknown> => apiGet(withQuery(path, params));

export interface RangeQuery {
  dateFrom?: string;
  dateTo?: string;
}

const range = ({ dateFrom, dateTo }: RangeQuery): Params => [
  ['date_from', dateFrom],
  ['date_to', dateTo],
];

export const assistantSources = {
  analytics: (period: string, group: string) =>
    read('/api/analytics', [
      ['period', period],
      ['group', group],
    ]),
  users: (perPage: number, groupId?: string) =>
    read('/api/users', [
      ['per_page', perPage],
      ['group_id', groupId],
    ]),
  groups: () => read('/api/groups'),
  fileTransfers: (perPage: number, action: string | undefined, dates: RangeQuery) =>
    read('/api/filetransfers', [['per_page', perPage], ['action', action], ...range(dates)]),
  alerts: (perPage: number) => read('/api/alerts', [['per_page', perPage]]),
  logs: (perPage: number) => read('/api/logs', [['per_page', perPage]]),
  keylogs: (search: string, userId: string | undefined, dates: RangeQuery) =>
    read('/api/keylogs', [['per_page', 30], ['search', search], ['user_id', userId], ...range(dates)]),
  screenshots: (dates: RangeQuery) => read('/api/screenshots', [['per_page', 500], ...range(dates)]),
  inactivityStatuses: () => read('/api/settings/inactivity-statuses'),
  settings: () => read('/api/settings'),
  monitoringDay: loadDayAnswer,
};

export type AssistantSources = typeof assistantSources;

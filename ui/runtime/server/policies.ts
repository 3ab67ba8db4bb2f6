// Application and website rules that the server hands to the agents ("/api/policies").
import { apiGet, apiPost } from '../api';
import { numberOf, requireList, textOf, type Item } from './read';

export const ruleTypes = ['block_app', 'block_site', 'allow_app', 'allow_site', 'time_limit'] as const;
export type RuleType = (typeof ruleTypes)[number];

export const isRuleType = (value: string): value is RuleType => (ruleTypes as readonly string[]).includes(value);

export interface PolicyRecord {
  id: string;
  name: string;
  /** As sent; an unknown type is kept so the card can still name it. */
  ruleType: string;
  target: string;
  /** Minutes per day; null when not set. */
  limitMinutes: number | null;
  groupIds: string[];
  groupNames: string[];
  enabled: boolean;
}

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.map(textOf).filter((text) => text !== '') : []);

export function readPolicy(item: Item): PolicyRecord {
  const limit = numberOf(item.limit_minutes, 0);
  return {
    id: textOf(item.id),
    name: textOf(item.name),
    ruleType: textOf(item.rule_type),
    target: textOf(item.target),
    limitMinutes: limit > 0 ? limit : null,
    groupIds: texts(item.group_ids),
    groupNames: texts(item.groups),
    // A rule is in force unless the server says otherwise.
    enabled: item.enabled !== false,
  };
}

export const readPolicies = (answer: unknown): PolicyRecord[] => requireList(answer, 'policies', readPolicy);

export const loadPolicies = (): Promise<PolicyRecord[]> => apiGet('/api/policies').then(readPolicies);

export interface PolicyFields {
  name: string;
  target: string;
  limit_minutes: number | null;
  group_ids: string[];
}

export const createPolicy = (ruleType: string, fields: PolicyFields): Promise<unknown> =>
  apiPost('/api/policies/create', {
    name: fields.name,
    rule_type: ruleType,
    target: fields.target,
    limit_minutes: fields.limit_minutes,
    group_ids: fields.group_ids,
  });

/** A partial update: only the members given change. */
export const updatePolicy = (id: string, fields: PolicyFields | { enabled: boolean }): Promise<unknown> =>
  apiPost('/api/policies/update', { id, ...fields });

export const deletePolicy = (id: string): Promise<unknown> => apiPost('/api/policies/delete', { id });

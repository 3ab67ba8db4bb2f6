import { beforeEach, describe, expect, it } from 'vitest';
import { readPolicies } from '../../../runtime/server/policies';
import { errorText } from '../../../runtime/api';
import { PartialLoadError } from '../../../runtime/server/serverData';
import { failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import {
  canSavePolicy,
  editorFor,
  loadPoliciesPage,
  matchingPolicies,
  newPolicyEditor,
  policyFields,
  toggleGroup,
  type PoliciesData,
  type PolicyEditor,
} from './policiesModel';

const policies = readPolicies([
  { id: 'p1', name: 'Block Telegram', rule_type: 'block_app', target: 'Telegram, Discord', group_ids: [], enabled: true },
  { id: 'p2', name: 'Games', rule_type: 'time_limit', target: 'steam.exe', limit_minutes: 45, group_ids: ['g1'], groups: ['Sales'] },
  { id: 'p3', name: 42, rule_type: 'teleport', target: null, limit_minutes: 'x', group_ids: 'g1', enabled: false },
]);

it('reads odd records as what is known', () => {
  expect(policies[2]).toEqual({
    id: 'p3',
    name: '42',
    ruleType: 'teleport',
    target: '',
    limitMinutes: null,
    groupIds: [],
    groupNames: [],
    enabled: false,
  });
  expect(policies[1].enabled).toBe(true);
});

it.each([
  ['', ['p1', 'p2', 'p3']],
  ['discord', ['p1']],
  ['GAMES', ['p2']],
  ['  telegram', []],
])('search %j', (search, expected) => {
  expect(matchingPolicies(policies, search).map((p) => p.id)).toEqual(expected);
});

describe('the body sent', () => {
  const base: PolicyEditor = { ...newPolicyEditor(), name: ' Limit ', target: 'steam ', groupIds: ['g2', 'g1'] };
  it.each<[string, Partial<PolicyEditor>, number | null]>([
    ['time limit with a number', { ruleType: 'time_limit', limit: '45' }, 45],
    ['time limit left empty', { ruleType: 'time_limit', limit: '' }, null],
    ['time limit not a whole number', { ruleType: 'time_limit', limit: '4.5' }, null],
    ['another type ignores the hidden limit', { ruleType: 'block_site', limit: '30' }, null],
  ])('%s', (_, change, limit) => {
    expect(policyFields({ ...base, ...change })).toEqual({
      name: ' Limit ',
      target: 'steam ',
      limit_minutes: limit,
      group_ids: ['g2', 'g1'],
    });
  });
});

it('editing copies the record, an absent limit as empty text', () => {
  expect(editorFor(policies[1])).toEqual({
    id: 'p2',
    name: 'Games',
    ruleType: 'time_limit',
    target: 'steam.exe',
    limit: '45',
    groupIds: ['g1'],
  });
  expect(editorFor(policies[0]).limit).toBe('');
});

it.each([
  [{ name: 'a', target: 'b' }, true],
  [{ name: ' ', target: 'b' }, false],
  [{ name: 'a', target: '  ' }, false],
])('%j can be saved: %s', (fields, expected) => {
  expect(canSavePolicy({ ...newPolicyEditor(), ...fields })).toBe(expected);
});

it('groups are kept in the order chosen', () => {
  expect(toggleGroup(toggleGroup(['g1'], 'g3'), 'g2')).toEqual(['g1', 'g3', 'g2']);
  expect(toggleGroup(['g1', 'g3'], 'g1')).toEqual(['g3']);
});

describe('loadPoliciesPage', () => {
  const fake = installFakeBridge();
  beforeEach(() => fake.answers.clear());
  const previous = { groups: [{ id: 'old', name: 'Old' }], policies: [] };

  it('a failed group list keeps the previous groups and still loads policies', async () => {
    fake.answers.set('/api/groups', failWith('API error 500: x'));
    fake.answers.set('/api/policies', [{ id: 'p9' }]);
    const data = await loadPoliciesPage(previous);
    expect(data.groups).toEqual(previous.groups);
    expect(data.policies.map((p) => p.id)).toEqual(['p9']);
  });

  it('a failed policy list still delivers the groups that arrived, with the previous policies', async () => {
    const shown = { groups: previous.groups, policies: readPolicies([{ id: 'p1', name: 'Shown' }]) };
    fake.answers.set('/api/groups', [{ id: 'g1', name: 'Sales', member_count: 3 }]);
    fake.answers.set('/api/policies', failWith('API error 500: policies'));
    const failure = await loadPoliciesPage(shown).then(
      () => null,
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(PartialLoadError);
    expect((failure as PartialLoadError<PoliciesData>).data).toEqual({ groups: [{ id: 'g1', name: 'Sales' }], policies: shown.policies });
    expect(errorText(failure)).toBe('API error 500: policies');
  });
});

// The policies page's rules: search, the editor's state and the body it sends.
import { loadGroups } from '../../../runtime/server/groups';
import { loadPolicies, type PolicyFields, type PolicyRecord } from '../../../runtime/server/policies';
import { PartialLoadError } from '../../../runtime/server/serverData';

export interface PoliciesData {
  groups: { id: string; name: string }[];
  policies: PolicyRecord[];
}

export const emptyPoliciesData: PoliciesData = { groups: [], policies: [] };

/** Groups, then policies; groups that fail to load keep what `previous` had. */
export async function loadPoliciesPage(previous: PoliciesData): Promise<PoliciesData> {
  const groups = await loadGroups().then(
    (list) => list.map(({ id, name }) => ({ id, name })),
    () => previous.groups,
  );
  // A failed policy list fails the load: the page keeps the policies it showed, takes
  // the groups that did arrive, and says why.
  const policies = await loadPolicies().catch((failure: unknown) => {
    throw new PartialLoadError({ groups, policies: previous.policies }, failure);
  });
  return { groups, policies };
}

export function matchingPolicies(policies: readonly PolicyRecord[], search: string): PolicyRecord[] {
  if (search.trim() === '') return [...policies];
  const needle = search.toLowerCase();
  return policies.filter((policy) => policy.name.toLowerCase().includes(needle) || policy.target.toLowerCase().includes(needle));
}

export interface PolicyEditor {
  /** The policy being edited; null for a new one. */
  id: string | null;
  name: string;
  ruleType: string;
  target: string;
  limit: string;
  groupIds: string[];
}

export const newPolicyEditor = (): PolicyEditor => ({ id: null, name: '', ruleType: 'block_app', target: '', limit: '', groupIds: [] });

export const editorFor = (policy: PolicyRecord): PolicyEditor => ({
  id: policy.id,
  name: policy.name,
  ruleType: policy.ruleType,
  target: policy.target,
  limit: policy.limitMinutes === null ? '' : String(policy.limitMinutes),
  groupIds: [...policy.groupIds],
});

export const canSavePolicy = (editor: PolicyEditor): boolean => editor.name.trim() !== '' && editor.target.trim() !== '';

/** A group toggled on goes to the end of the chosen list; toggled off it leaves it. */
export const toggleGroup = (groupIds: readonly string[], id: string): string[] =>
  groupIds.includes(id) ? groupIds.filter((other) => other !== id) : [...groupIds, id];

/** Minutes per day for a time limit with a whole number typed; null otherwise. */
export function limitMinutes(editor: PolicyEditor): number | null {
  if (editor.ruleType !== 'time_limit') return null;
  const text = editor.limit.trim();
  return /^\d+$/.test(text) ? Number(text) : null;
}

export const policyFields = (editor: PolicyEditor): PolicyFields => ({
  name: editor.name,
  target: editor.target,
  limit_minutes: limitMinutes(editor),
  group_ids: editor.groupIds,
});

// The access policy editor of the create and edit dialogs (fixed English labels).
import { Checkbox } from '../../../../runtime/controls/Checkbox';
import { RadioGroup } from '../../../../runtime/controls/RadioGroup';
import type { GroupRecord } from '../../../../runtime/server/groups';
import type { AccessPolicy } from '../../../../runtime/server/admins';
import { userName, type UserRecord } from '../../../../runtime/server/users';
import { accessibleUsers, groupModes, policyActionGroups, policyPages, toggled } from './adminsModel';

interface PolicyEditorProps {
  policy: AccessPolicy;
  onChange: (policy: AccessPolicy) => void;
  groups: readonly GroupRecord[];
  users: readonly UserRecord[];
}

export function PolicyEditor({ policy, onChange, groups, users }: PolicyEditorProps) {
  const check = (label: string, checked: boolean, change: (on: boolean) => void, testId?: string) => (
    <Checkbox key={label + (testId ?? '')} label={label} checked={checked} onChange={change} testId={testId} />
  );
  const offered = accessibleUsers(users, policy.groups);
  return (
    <div className="admins-policy" data-testid="admins-policy">
      <strong>Sidebar pages</strong>
      <div className="admins-policy__grid">
        {policyPages.map(([page, label]) =>
          check(
            label,
            policy.pages[page] === true,
            (on) => onChange({ ...policy, pages: { ...policy.pages, [page]: on } }),
            `policy-page-${page}`,
          ),
        )}
      </div>
      <strong>Teams (groups) access</strong>
      <RadioGroup
        className="admins-policy__modes"
        label="Teams (groups) access"
        options={groupModes.map(({ mode, label }) => ({ value: mode, label, testId: `policy-groups-${mode}` }))}
        value={policy.groups.mode}
        onChange={(mode) => onChange({ ...policy, groups: { ...policy.groups, mode } })}
      />
      {policy.groups.mode !== 'all' && (
        <div className="admins-policy__scroll admins-policy__grid">
          {groups.length === 0
            ? 'No groups yet'
            : groups.map((group) =>
                check(group.name, policy.groups.list.includes(group.id), (on) =>
                  onChange({ ...policy, groups: { ...policy.groups, list: toggled(policy.groups.list, group.id, on) } }),
                ),
              )}
        </div>
      )}
      <strong>Excluded users (hide specific agents)</strong>
      <div className="admins-policy__scroll admins-policy__grid admins-policy__grid--two">
        {offered.length === 0
          ? 'No users in accessible teams'
          : offered.map((user) =>
              check(userName(user), policy.excluded_users.includes(user.id), (on) =>
                onChange({ ...policy, excluded_users: toggled(policy.excluded_users, user.id, on) }),
              ),
            )}
      </div>
      <strong>Actions</strong>
      {policyActionGroups.map((group) => (
        <div key={group.title}>
          <span className="admins-policy__group">{group.title}</span>
          <div className="admins-policy__grid">
            {group.actions.map(([action, label]) =>
              check(
                label,
                policy.actions[action] === true,
                (on) => onChange({ ...policy, actions: { ...policy.actions, [action]: on } }),
                `policy-action-${action}`,
              ),
            )}
          </div>
        </div>
      ))}
    </div>
  );
}

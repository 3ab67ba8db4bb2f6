// The policies page: application and website rules, switched on and off in place.
import { useRef, useState } from 'react';
import { useI18n } from '../../../i18n';
import { ConfirmDialog } from '../../../runtime/controls/ConfirmDialog';
import { EmptyState } from '../../../runtime/controls/EmptyState';
import { SearchBox } from '../../../runtime/controls/SearchBox';
import { Switch } from '../../../runtime/controls/Switch';
import { ViewPage } from '../../../runtime/controls/ViewPage';
import { ClockIcon, NoEntryIcon, PencilIcon, PlusIcon, TrashIcon } from '../../../runtime/icons';
import { canDo } from '../../../runtime/permissions';
import { createPolicy, deletePolicy, updatePolicy, type PolicyRecord } from '../../../runtime/server/policies';
import { useServerData } from '../../../runtime/server/useServerData';
import { sendChange } from '../../../runtime/server/writes';
import { usePermissions } from '../../../runtime/session';
import { PolicyEditorDialog, RuleTypeBadge } from './PolicyEditorDialog';
import {
  editorFor,
  emptyPoliciesData,
  loadPoliciesPage,
  matchingPolicies,
  newPolicyEditor,
  policyFields,
  type PolicyEditor,
} from './policiesModel';
import './Policies.css';
import { Button } from '../../../runtime/controls/Button';
import { IconButton } from '../../../runtime/controls/IconButton';

export function Policies() {
  const { t } = useI18n();
  const canEdit = canDo(usePermissions(), 'policies.edit');
  const shownData = useRef(emptyPoliciesData);
  const { data, error, state, loads, reload, update, send } = useServerData(() => loadPoliciesPage(shownData.current), [], {
    initial: emptyPoliciesData,
  });
  shownData.current = data;
  const [search, setSearch] = useState('');
  const [editor, setEditor] = useState<PolicyEditor | null>(null);
  const [deleting, setDeleting] = useState<PolicyRecord | null>(null);
  const shown = matchingPolicies(data.policies, search);

  const change = (id: string, next: (policy: PolicyRecord) => PolicyRecord) =>
    update((current) => ({ ...current, policies: current.policies.map((policy) => (policy.id === id ? next(policy) : policy)) }));

  const toggle = (policy: PolicyRecord, enabled: boolean) => {
    change(policy.id, (current) => ({ ...current, enabled }));
    void sendChange(() => updatePolicy(policy.id, { enabled }), { logPrefix: 'Toggle policy error:', reload, send });
  };

  const save = (done: PolicyEditor) => {
    setEditor(null);
    const fields = policyFields(done);
    const id = done.id;
    void sendChange(() => (id === null ? createPolicy(done.ruleType, fields) : updatePolicy(id, fields)), {
      logPrefix: 'Save policy error:',
      reload,
      send,
    }).then((taken) => taken && reload());
  };

  const remove = (policy: PolicyRecord) => {
    setDeleting(null);
    update((current) => ({ ...current, policies: current.policies.filter((other) => other.id !== policy.id) }));
    void sendChange(() => deletePolicy(policy.id), { logPrefix: 'Delete policy error:', reload, send });
  };

  return (
    <ViewPage
      title={t('policies.title')}
      subtitle={t('policies.subtitle')}
      actions={
        canEdit && (
          <Button variant="primary" onClick={() => setEditor(newPolicyEditor())} testId="policies-new">
            <PlusIcon />
            {t('policies.newPolicy')}
          </Button>
        )
      }
      testId="view-policies"
      problem={error}
      data={{ 'data-state': state, 'data-loads': loads }}
    >
      <div className="policies-search">
        <SearchBox onSearch={setSearch} placeholder={t('policies.search')} testId="policies-search" />
      </div>
      {shown.length === 0 ? (
        state === 'ready' && (
          <EmptyState text={t(data.policies.length === 0 ? 'policies.emptyAll' : 'policies.emptyFiltered')} testId="policies-empty" />
        )
      ) : (
        <div className="policies-list">
          {shown.map((policy) => (
            <div
              className={`policies-card ${policy.enabled ? '' : 'is-disabled'}`}
              key={policy.id}
              data-testid="policy-card"
              data-policy-id={policy.id}
            >
              <div className="policies-card__main">
                <div className="policies-card__title">
                  <span className="policies-card__name" data-testid="policy-name">
                    {policy.name}
                  </span>
                  <RuleTypeBadge ruleType={policy.ruleType} />
                  {canEdit && (
                    <>
                      <IconButton
                        framed
                        label={t('policies.action.edit')}
                        onClick={() => setEditor(editorFor(policy))}
                        testId="policy-edit"
                      >
                        <PencilIcon />
                      </IconButton>
                      <IconButton
                        framed
                        tone="danger"
                        label={t('policies.action.delete')}
                        onClick={() => setDeleting(policy)}
                        testId="policy-delete"
                      >
                        <TrashIcon size={16} />
                      </IconButton>
                    </>
                  )}
                </div>
                <div className="policies-card__target" data-testid="policy-target">
                  <NoEntryIcon />
                  {policy.target}
                </div>
                <div className="policies-card__chips">
                  {(policy.groupNames.length === 0 ? [t('policies.allGroups')] : policy.groupNames).map((name, index) => (
                    <span className="policies-chip" key={index}>
                      {name}
                    </span>
                  ))}
                  {policy.limitMinutes !== null && (
                    <span className="policies-limit" data-testid="policy-limit">
                      <ClockIcon size={14} />
                      {t('policies.limit', { min: policy.limitMinutes })}
                    </span>
                  )}
                </div>
              </div>
              <Switch
                checked={policy.enabled}
                disabled={!canEdit}
                ariaLabel={policy.name}
                onChange={(enabled) => toggle(policy, enabled)}
                testId="policy-enabled"
              />
            </div>
          ))}
        </div>
      )}

      {editor && (
        <PolicyEditorDialog editor={editor} groups={data.groups} onChange={setEditor} onSave={save} onClose={() => setEditor(null)} />
      )}

      {deleting && (
        <ConfirmDialog
          title={t('policies.confirmDelete.title')}
          message={t('policies.confirmDelete.message', { name: deleting.name })}
          confirmLabel={t('policies.confirmDelete.confirm')}
          cancelLabel={t('common.cancel')}
          danger
          onConfirm={() => remove(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </ViewPage>
  );
}

// The policy editor and the rule-type badge.
import { useI18n } from '../../../i18n';
import { Dialog } from '../../../runtime/controls/Dialog';
import { NumberInput } from '../../../runtime/controls/NumberInput';
import { isRuleType, ruleTypes } from '../../../runtime/server/policies';
import { canSavePolicy, toggleGroup, type PolicyEditor } from './policiesModel';
import { Button } from '../../../runtime/controls/Button';

/** The colour family of a rule type; an unknown type is drawn as "block_app". */
const toneOf = (ruleType: string): string => (isRuleType(ruleType) ? ruleType : 'block_app');

export function RuleTypeBadge({ ruleType }: { ruleType: string }) {
  const { t } = useI18n();
  // An unknown type is named as the server sent it.
  const label = isRuleType(ruleType) ? t(`policies.type.${ruleType}`) : ruleType;
  return (
    <span className={`policies-badge policies-tone--${toneOf(ruleType)}`} data-testid="policy-type">
      {label}
    </span>
  );
}

interface Props {
  editor: PolicyEditor;
  groups: readonly { id: string; name: string }[];
  onChange: (editor: PolicyEditor) => void;
  onSave: (editor: PolicyEditor) => void;
  onClose: () => void;
}

export function PolicyEditorDialog({ editor, groups, onChange, onSave, onClose }: Props) {
  const { t } = useI18n();
  const editing = editor.id !== null;
  return (
    <Dialog
      title={t(editing ? 'policies.modal.editTitle' : 'policies.modal.createTitle')}
      onClose={onClose}
      closeButton
      size="lg"
      testId="policy-editor"
      footer={
        <>
          <Button variant="secondary" onClick={onClose} testId="policy-editor-cancel">
            {t('policies.modal.cancel')}
          </Button>
          <Button variant="primary" disabled={!canSavePolicy(editor)} onClick={() => onSave(editor)} testId="policy-editor-save">
            {t(editing ? 'policies.modal.save' : 'policies.modal.create')}
          </Button>
        </>
      }
    >
      <div className="form-stack">
        <label className="field">
          <span className="field__label">{t('policies.modal.name')}</span>
          <input
            className="input"
            value={editor.name}
            maxLength={200}
            placeholder={t('policies.modal.namePh')}
            onChange={(event) => onChange({ ...editor, name: event.target.value })}
            data-autofocus
            data-testid="policy-editor-name"
          />
        </label>
        <div className="field">
          <span className="field__label">
            {t('policies.modal.type')} {editing && <span className="policies-hint">{t('policies.modal.typeLocked')}</span>}
          </span>
          <div className="policies-types">
            {ruleTypes.map((ruleType) => (
              <button
                key={ruleType}
                type="button"
                disabled={editing}
                className={`policies-type policies-tone--${ruleType} ${editor.ruleType === ruleType ? 'is-active' : ''}`}
                onClick={() => onChange({ ...editor, ruleType })}
                data-testid={`policy-type-${ruleType}`}
              >
                <span className="policies-type__dot" />
                {t(`policies.type.${ruleType}`)}
              </button>
            ))}
          </div>
        </div>
        <label className="field">
          <span className="field__label">{t('policies.modal.target')}</span>
          <input
            className="input"
            value={editor.target}
            maxLength={2000}
            placeholder={t('policies.modal.targetPh')}
            onChange={(event) => onChange({ ...editor, target: event.target.value })}
            data-testid="policy-editor-target"
          />
        </label>
        {editor.ruleType === 'time_limit' && (
          <div className="field">
            <span className="field__label">{t('policies.modal.timeLimit')}</span>
            <NumberInput value={editor.limit} onChange={(limit) => onChange({ ...editor, limit })} min={1} placeholder="30" testId="policy-editor-limit" />
          </div>
        )}
        <div className="field">
          <span className="field__label">
            {t('policies.modal.applyTo')} {editor.groupIds.length === 0 && <span className="policies-hint">{t('policies.modal.applyToAll')}</span>}
          </span>
          {groups.length === 0 ? (
            <span className="policies-hint">{t('policies.modal.noGroups')}</span>
          ) : (
            <div className="policies-groups">
              {groups.map((group) => (
                <button
                  key={group.id}
                  type="button"
                  className={`policies-group ${editor.groupIds.includes(group.id) ? 'is-on' : ''}`}
                  aria-pressed={editor.groupIds.includes(group.id)}
                  onClick={() => onChange({ ...editor, groupIds: toggleGroup(editor.groupIds, group.id) })}
                  data-testid="policy-group"
                >
                  {group.name}
                </button>
              ))}
            </div>
          )}
        </div>
      </div>
    </Dialog>
  );
}

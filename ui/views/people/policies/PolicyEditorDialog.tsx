// The policy editor and the rule-type badge.
import { useMemo } from 'react';
import { useI18n } from '../../../i18n';
import { EditorDialog } from '../../../runtime/controls/EditorDialog';
import { Field } from '../../../runtime/controls/Field';
import { NumberInput } from '../../../runtime/controls/NumberInput';
import { Picker } from '../../../runtime/controls/Picker';
import { TextInput } from '../../../runtime/controls/TextInput';
import { isRuleType, ruleTypes } from '../../../runtime/server/policies';
import { canSavePolicy, toggleGroup, type PolicyEditor } from './policiesModel';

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
  const groupChoices = useMemo(() => groups.map((group) => ({ value: group.id, label: group.name })), [groups]);
  return (
    <EditorDialog
      title={t(editing ? 'policies.modal.editTitle' : 'policies.modal.createTitle')}
      onClose={onClose}
      onSave={() => onSave(editor)}
      canSave={canSavePolicy(editor)}
      cancelLabel={t('policies.modal.cancel')}
      saveLabel={t(editing ? 'policies.modal.save' : 'policies.modal.create')}
      testId="policy-editor"
    >
      <Field label={t('policies.modal.name')}>
        <TextInput
          value={editor.name}
          maxLength={200}
          placeholder={t('policies.modal.namePh')}
          onChange={(name) => onChange({ ...editor, name })}
          autoFocusInDialog
          testId="policy-editor-name"
        />
      </Field>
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
      <Field label={t('policies.modal.target')}>
        <TextInput
          value={editor.target}
          maxLength={2000}
          placeholder={t('policies.modal.targetPh')}
          onChange={(target) => onChange({ ...editor, target })}
          testId="policy-editor-target"
        />
      </Field>
      {editor.ruleType === 'time_limit' && (
        <Field label={t('policies.modal.timeLimit')}>
          <NumberInput
            value={editor.limit}
            onChange={(limit) => onChange({ ...editor, limit })}
            min={1}
            placeholder="30"
            testId="policy-editor-limit"
          />
        </Field>
      )}
      <div className="field">
        <span className="field__label">
          {t('policies.modal.applyTo')}{' '}
          {editor.groupIds.length === 0 && <span className="policies-hint">{t('policies.modal.applyToAll')}</span>}
        </span>
        {groups.length === 0 ? (
          <span className="policies-hint">{t('policies.modal.noGroups')}</span>
        ) : (
          <Picker
            multiple
            value={editor.groupIds}
            onChange={(_, id) => onChange({ ...editor, groupIds: toggleGroup(editor.groupIds, id) })}
            options={groupChoices}
            label={t('policies.modal.applyTo')}
            searchPlaceholder={t('picker.searchGroups')}
            optionTestId="policy-group"
            testId="policy-groups"
          />
        )}
      </div>
    </EditorDialog>
  );
}

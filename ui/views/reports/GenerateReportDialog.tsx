// The generation dialog: report type, scope with its target, and the period.
import { useMemo, useState } from 'react';
import { useI18n, type TranslationKey } from '../../i18n';
import { errorText } from '../../runtime/api';
import { BusyButton } from '../../runtime/controls/BusyButton';
import { DatePicker } from '../../runtime/controls/DatePicker';
import { Dialog } from '../../runtime/controls/Dialog';
import { notify } from '../../runtime/controls/notices';
import { Picker } from '../../runtime/controls/Picker';
import { todayIso } from '../../runtime/dates';
import { ActivityIcon, ClockIcon, FileTransferIcon, type IconComponent } from '../../runtime/icons';
import { generateReport } from '../../runtime/server/reports';
import {
  formProblem,
  generatedTypes,
  noticeMs,
  quickRange,
  reportRequest,
  type Choice,
  type GeneratedType,
  type QuickRange,
  type ReportForm,
} from './reportsModel';
import { Button } from '../../runtime/controls/Button';
import { SegmentedControl } from '../../runtime/controls/SegmentedControl';

const typeCards: Record<GeneratedType, { icon: IconComponent; title: TranslationKey; description: TranslationKey }> = {
  time_status: { icon: ClockIcon, title: 'reports.type.timeStatus', description: 'reports.type.timeStatusDesc' },
  file_movement: { icon: FileTransferIcon, title: 'reports.type.fileMovement', description: 'reports.type.fileMovementDesc' },
  time_usage: { icon: ActivityIcon, title: 'reports.type.timeUsage', description: 'reports.type.timeUsageDesc' },
};

const scopes: [ReportForm['scope'], TranslationKey][] = [
  ['company', 'reports.modal.scopeCompany'],
  ['group', 'reports.modal.scopeGroup'],
  ['user', 'reports.modal.scopeUser'],
];

const ranges: [QuickRange, TranslationKey][] = [
  ['today', 'reports.modal.quickToday'],
  ['week', 'reports.modal.quickWeek'],
  ['month', 'reports.modal.quickMonth'],
  ['custom', 'reports.modal.quickCustom'],
];

interface Props {
  form: ReportForm;
  groups: readonly Choice[];
  users: readonly Choice[];
  onChange: (form: ReportForm) => void;
  /** After the server accepted the request. */
  onDone: () => void;
  onClose: () => void;
}

export function GenerateReportDialog({ form, groups, users, onChange, onDone, onClose }: Props) {
  const { t, lang } = useI18n();
  const groupChoices = useMemo(() => groups.map((group) => ({ value: group.id, label: group.name })), [groups]);
  const userChoices = useMemo(() => users.map((user) => ({ value: user.id, label: user.name })), [users]);
  const [busy, setBusy] = useState(false);
  const today = todayIso();

  const generate = () => {
    const problem = formProblem(form);
    if (problem) {
      notify({ kind: 'error', text: t(problem), lifetimeMs: noticeMs.invalid });
      return;
    }
    setBusy(true);
    generateReport(reportRequest(form, lang))
      .then(onDone, (error: unknown) => notify({ kind: 'error', text: errorText(error), lifetimeMs: noticeMs.failed }))
      .finally(() => setBusy(false));
  };

  const segmented = <V extends string>(
    label: TranslationKey,
    options: [V, TranslationKey][],
    value: V,
    pick: (value: V) => void,
    testId: string,
  ) => (
    <SegmentedControl
      label={t(label)}
      options={options.map(([option, text]) => ({ value: option, label: t(text), testId: `${testId}-${option}` }))}
      value={value}
      onChange={pick}
    />
  );

  return (
    <Dialog
      title={t('reports.modal.title')}
      onClose={onClose}
      dismissible={!busy}
      closeButton
      size="lg"
      testId="report-dialog"
      footer={
        <>
          <Button variant="secondary" disabled={busy} onClick={onClose} testId="report-dialog-cancel">
            {t('reports.modal.cancel')}
          </Button>
          <BusyButton
            variant="primary"
            busy={busy}
            disabled={busy}
            label={t('reports.modal.generateBtn')}
            busyLabel={t('reports.modal.generating')}
            onClick={generate}
            testId="report-dialog-generate"
          />
        </>
      }
    >
      <div className="form-stack">
        <div className="field">
          <span className="field__label">{t('reports.modal.reportType')}</span>
          <div className="reports-types">
            {generatedTypes.map((type) => {
              const { icon: Icon, title, description } = typeCards[type];
              return (
                <button
                  key={type}
                  type="button"
                  className={`reports-type ${form.reportType === type ? 'is-active' : ''}`}
                  aria-pressed={form.reportType === type}
                  onClick={() => onChange({ ...form, reportType: type })}
                  data-testid={`report-type-${type}`}
                >
                  <Icon size={20} />
                  <span className="reports-type__title">{t(title)}</span>
                  <span className="reports-type__description">{t(description)}</span>
                </button>
              );
            })}
          </div>
        </div>
        <div className="field">
          <span className="field__label">{t('reports.modal.scope')}</span>
          {segmented('reports.modal.scope', scopes, form.scope, (scope) => onChange({ ...form, scope }), 'report-scope')}
          {form.scope === 'group' && (
            <Picker
              value={form.groupId}
              onChange={(groupId) => onChange({ ...form, groupId })}
              options={groupChoices}
              searchPlaceholder={t('picker.searchGroups')}
              placeholder={t('reports.modal.selectGroup')}
              testId="report-group"
            />
          )}
          {form.scope === 'user' && (
            <Picker
              value={form.userId}
              onChange={(userId) => onChange({ ...form, userId })}
              options={userChoices}
              searchPlaceholder={t('picker.searchUsers')}
              placeholder={t('reports.modal.selectUser')}
              testId="report-user"
            />
          )}
        </div>
        <div className="field">
          <span className="field__label">{t('reports.modal.dateRange')}</span>
          {segmented(
            'reports.modal.dateRange',
            ranges,
            form.range,
            (range) => onChange({ ...form, range, ...quickRange(range, new Date(), form) }),
            'report-range',
          )}
          <div className="field-row">
            <label className="field field--grow">
              <span className="field__label">{t('reports.modal.dateFrom')}</span>
              <DatePicker
                value={form.from}
                maxDate={form.to || today}
                onChange={(from) => onChange({ ...form, from, range: 'custom' })}
                testId="report-from"
              />
            </label>
            <label className="field field--grow">
              <span className="field__label">{t('reports.modal.dateTo')}</span>
              <DatePicker
                value={form.to}
                minDate={form.from || undefined}
                maxDate={today}
                onChange={(to) => onChange({ ...form, to, range: 'custom' })}
                testId="report-to"
              />
            </label>
          </div>
        </div>
      </div>
    </Dialog>
  );
}

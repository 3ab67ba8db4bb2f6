// The reports page: reports the server has made, generated, downloaded and deleted here.
import { useRef, useState } from 'react';
import { useI18n } from '../../i18n';
import { errorText } from '../../runtime/api';
import { ConfirmDialog } from '../../runtime/controls/ConfirmDialog';
import { EmptyState } from '../../runtime/controls/EmptyState';
import { notify } from '../../runtime/controls/notices';
import { ViewPage } from '../../runtime/controls/ViewPage';
import { formatServerDateTime } from '../../runtime/dates';
import { DownloadIcon, PlusIcon, ReportIcon, TrashIcon } from '../../runtime/icons';
import { canDo } from '../../runtime/permissions';
import { deleteReport, downloadReport, type ReportRecord } from '../../runtime/server/reports';
import { useServerData } from '../../runtime/server/useServerData';
import { sendChange } from '../../runtime/server/writes';
import { usePermissions } from '../../runtime/session';
import { GenerateReportDialog } from './GenerateReportDialog';
import { downloadFileName, emptyReportsData, initialForm, loadReportsPage, noticeMs, reportTypeOf, type ReportForm } from './reportsModel';
import './Reports.css';
import { Button } from '../../runtime/controls/Button';
import { IconButton } from '../../runtime/controls/IconButton';

export function Reports() {
  const { t } = useI18n();
  const permissions = usePermissions();
  const canGenerate = canDo(permissions, 'reports.generate');
  const canDownload = canDo(permissions, 'reports.download');
  const shownData = useRef(emptyReportsData);
  const { data, error, state, loads, reload, update, send } = useServerData(() => loadReportsPage(shownData.current), [], {
    initial: emptyReportsData,
    errorPrefix: 'Load reports error:',
  });
  shownData.current = data;
  const [dialogOpen, setDialogOpen] = useState(false);
  // Each opening starts from the last one's choices.
  const [form, setForm] = useState<ReportForm>(() => initialForm(new Date()));
  const [downloading, setDownloading] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<ReportRecord | null>(null);

  const download = (report: ReportRecord) => {
    if (downloading) return;
    setDownloading(report.id);
    downloadReport(report.id, downloadFileName(report.name))
      .then(
        (path) => notify({ kind: 'success', text: t('reports.notice.saved', { file: path }), lifetimeMs: noticeMs.saved }),
        (error: unknown) =>
          notify({ kind: 'error', text: t('reports.notice.downloadError', { err: errorText(error) }), lifetimeMs: noticeMs.failed }),
      )
      .finally(() => setDownloading(null));
  };

  const remove = (report: ReportRecord) => {
    setDeleting(null);
    update((current) => ({ ...current, reports: current.reports.filter((other) => other.id !== report.id) }));
    void sendChange(() => deleteReport(report.id), { logPrefix: 'Delete report error:', reload, send });
  };

  return (
    <ViewPage
      title={t('reports.title')}
      subtitle={t('reports.subtitle')}
      actions={
        canGenerate && (
          <Button variant="primary" onClick={() => setDialogOpen(true)} testId="reports-generate">
            <PlusIcon />
            {t('reports.generate')}
          </Button>
        )
      }
      testId="view-reports"
      problem={error}
      data={{ 'data-state': state, 'data-loads': loads }}
    >
      {data.reports.length === 0 ? (
        state === 'ready' && <EmptyState text={t('reports.empty')} testId="reports-empty" />
      ) : (
        <div className="reports-list">
          {data.reports.map((report) => {
            const type = reportTypeOf(report.reportType);
            return (
              <div className="reports-card" key={report.id} data-testid="report-card" data-report-id={report.id}>
                <span className="reports-card__icon">
                  <ReportIcon />
                </span>
                <div className="reports-card__main">
                  <div className="reports-card__title">
                    <span className="reports-card__name" data-testid="report-name">
                      {report.name}
                    </span>
                    <span className={`reports-badge reports-badge--${type.tone}`} data-testid="report-type">
                      {t(type.label)}
                    </span>
                  </div>
                  <div className="reports-card__meta">
                    <span>{t('reports.card.periodLabel', { from: report.periodStart, to: report.periodEnd })}</span>
                    <span>{t('reports.card.created', { date: formatServerDateTime(report.createdAt) })}</span>
                  </div>
                </div>
                {canDownload && (
                  <IconButton
                    framed
                    label={t('reports.action.download')}
                    disabled={downloading === report.id}
                    onClick={() => download(report)}
                    testId="report-download"
                  >
                    {downloading === report.id ? <span className="spinner" aria-hidden /> : <DownloadIcon />}
                  </IconButton>
                )}
                {canGenerate && (
                  <IconButton
                    framed
                    tone="danger"
                    label={t('reports.action.delete')}
                    onClick={() => setDeleting(report)}
                    testId="report-delete"
                  >
                    <TrashIcon size={16} />
                  </IconButton>
                )}
              </div>
            );
          })}
        </div>
      )}

      {dialogOpen && (
        <GenerateReportDialog
          form={form}
          groups={data.groups}
          users={data.users}
          onChange={setForm}
          onDone={() => {
            setDialogOpen(false);
            reload();
          }}
          onClose={() => setDialogOpen(false)}
        />
      )}

      {deleting && (
        <ConfirmDialog
          title={t('reports.confirmDelete.title')}
          message={t('reports.confirmDelete.message', { name: deleting.name })}
          confirmLabel={t('reports.confirmDelete.confirm')}
          cancelLabel={t('common.cancel')}
          danger
          onConfirm={() => remove(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </ViewPage>
  );
}

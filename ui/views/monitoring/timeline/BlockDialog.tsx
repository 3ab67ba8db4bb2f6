// The details of one block: its user and times, then its applications and websites
// (work) or its status (anything else).
import { useI18n } from '../../../i18n';
import { copyText } from '../../../runtime/clipboard';
import { Dialog } from '../../../runtime/controls/Dialog';
import { ClockIcon, CopyIcon, ExclamationCircleIcon } from '../../../runtime/icons';
import { useStatuses } from '../../../runtime/session';
import { sitesOf, type ActivityBlock, type UserColumns } from '../../../runtime/server/monitoring';
import { statusOf } from './blockStyle';
import { blockName, dialogTitle } from './monitoringModel';
import { blockSites } from './siteVisits';
import { durationText } from '../../../runtime/duration';
import { clockText } from './timeText';
import { Button } from '../../../runtime/controls/Button';
import { IconButton } from '../../../runtime/controls/IconButton';

export interface BlockDialogProps {
  users: UserColumns;
  row: number;
  block: ActivityBlock;
  onClose: () => void;
}

function WorkDetails({ users, row, block }: { users: UserColumns; row: number; block: ActivityBlock }) {
  const { t } = useI18n();
  const sites = blockSites(sitesOf(users, row), block);
  const apps = block.apps.length > 0 ? block.apps : [{ name: block.label, durationSeconds: block.end - block.start }];
  return (
    <>
      <h3 className="timeline-detail__heading">{t('monitoring.applications', { count: block.apps.length })}</h3>
      <ul className="timeline-detail__list" data-testid="timeline-detail-apps">
        {apps.map((app, index) => (
          <li key={index} className="timeline-detail__row">
            <span className="timeline-detail__name">{app.name}</span>
            <span className="timeline-detail__figure">{durationText(t, app.durationSeconds, 'seconds')}</span>
          </li>
        ))}
      </ul>
      {sites.length > 0 && (
        <>
          <h3 className="timeline-detail__heading">{t('monitoring.websites', { count: sites.length })}</h3>
          <ul className="timeline-detail__list" data-testid="timeline-detail-sites">
            {sites.map((site) => (
              <li key={site.name} className="timeline-detail__row">
                <span className="timeline-detail__name">{site.name}</span>
                <IconButton
                  label={t('monitoring.copyUrl', { url: site.url })}
                  onClick={() => copyText(site.url).catch((error) => console.error('Copy URL error:', error))}
                >
                  <CopyIcon size={14} />
                </IconButton>
                <span className="timeline-detail__figure">
                  {site.count > 1 && `${site.count}x · `}
                  {site.timestamp}
                </span>
              </li>
            ))}
          </ul>
        </>
      )}
    </>
  );
}

export function BlockDialog({ users, row, block, onClose }: BlockDialogProps) {
  const { t } = useI18n();
  const statuses = useStatuses();
  const duration = durationText(t, block.end - block.start, 'seconds');
  const tint = block.blockType === 'break' ? 'warning' : block.blockType === 'idle' ? 'neutral' : 'status';
  const statusColor = statusOf(statuses, block.blockType)?.color;
  return (
    <Dialog
      title={dialogTitle(block, statuses, t)}
      onClose={onClose}
      size="md"
      testId="timeline-detail"
      footer={
        <Button variant="secondary" onClick={onClose} testId="timeline-detail-close">
          {t('monitoring.close')}
        </Button>
      }
    >
      <div className="timeline-detail__head">
        <span className="timeline-detail__user">{users.names[row]}</span>
        <ClockIcon size={14} />
        <span className="timeline-detail__times" data-testid="timeline-detail-times">
          {clockText(block.start)} — {clockText(block.end)}
        </span>
        <span className="timeline-detail__duration">{duration}</span>
      </div>
      {block.blockType === 'work' ? (
        <WorkDetails users={users} row={row} block={block} />
      ) : (
        <div className="timeline-detail__status" data-testid="timeline-detail-status">
          <span
            className={`timeline-detail__status-icon timeline-detail__status-icon--${tint}`}
            style={tint === 'status' && statusColor ? { color: statusColor } : undefined}
          >
            <ExclamationCircleIcon size={40} />
          </span>
          <span className="timeline-detail__status-label">{blockName(block, statuses, t)}</span>
          <span className="timeline-detail__duration">{duration}</span>
        </div>
      )}
    </Dialog>
  );
}

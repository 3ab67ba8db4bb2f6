import { LogBox } from './LogBox';
import { progressShare, type InstallRun } from './wizardModel';

/** The running installation: progress bar, current step and the live log. */
export function ProgressView({ run }: { run: InstallRun }) {
  const { progress } = run;
  return (
    <div className="start-card install-progress" data-testid="wizard-progress">
      {progress ? (
        <div className="install-progress__status">
          <div className="progress-bar" role="progressbar" aria-valuemin={0} aria-valuemax={progress.total} aria-valuenow={progress.step}>
            <div className="progress-bar__fill" style={{ width: `${progressShare(progress) * 100}%` }} />
          </div>
          <div className="install-progress__labels">
            <span className="install-progress__label" data-testid="wizard-progress-label">
              {progress.label}
            </span>
            <span className="install-progress__step" data-testid="wizard-progress-step">
              Step {progress.step} of {progress.total}
            </span>
          </div>
        </div>
      ) : (
        <div className="install-progress__waiting">
          <span className="spinner" aria-hidden />
        </div>
      )}
      <LogBox lines={run.logLines} running={run.installing} testId="wizard-log" />
    </div>
  );
}

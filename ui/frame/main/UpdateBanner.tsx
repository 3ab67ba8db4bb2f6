// The console's own update notice: checks the window host's updater at start and
// every 30 minutes, installs with progress and relaunches the program. A console
// installed by a system package only says how to update that package.
import { useCallback, useEffect, useState } from 'react';
import { useI18n } from '../../i18n';
import { errorText } from '../../runtime/api';
import { invokeShell, isDesktopShell, listen } from '../../runtime/bridge';
import { UploadIcon, WarningIcon } from '../../runtime/icons';
import {
  applyProgress,
  installUpdate,
  installingLabel,
  offeredVersion,
  updatePackage,
  type UpdaterShell,
  type UpdateState,
} from './updateModel';
import './UpdateBanner.css';

export const updateCheckIntervalMs = 30 * 60 * 1000;

const desktopUpdater: UpdaterShell = {
  check: () => invokeShell('updater.check'),
  downloadAndInstall: () => invokeShell('updater.downloadAndInstall'),
  restart: () => invokeShell('process.restart'),
  onProgress: (listener) => listen('updater-progress', listener),
};

export function UpdateBanner() {
  const { t } = useI18n();
  const [state, setState] = useState<UpdateState>({ phase: 'idle' });

  // A check only offers an update while nothing else is on show; failures are silent.
  const check = useCallback(() => {
    desktopUpdater
      .check()
      .then((answer) => {
        const version = offeredVersion(answer);
        if (!version) return;
        const available: UpdateState = { phase: 'available', version, package: updatePackage(answer) };
        setState((current) => (current.phase === 'idle' || current.phase === 'available' ? available : current));
      })
      .catch(() => undefined);
  }, []);

  useEffect(() => {
    if (!isDesktopShell()) return;
    check();
    const timer = setInterval(check, updateCheckIntervalMs);
    return () => clearInterval(timer);
  }, [check]);

  const install = () => {
    setState({ phase: 'installing', downloaded: 0, total: null });
    installUpdate(desktopUpdater, (payload) => setState((current) => applyProgress(current, payload))).then(
      (installed) => {
        if (!installed) setState({ phase: 'idle' });
      },
      (error) => setState({ phase: 'error', message: errorText(error) }),
    );
  };

  switch (state.phase) {
    case 'idle':
      return null;
    case 'available':
      if (state.package) {
        return (
          <div
            className="update-notice"
            data-testid="update-notice"
            data-phase="available"
            title={t('update.viaPackageHint', { name: state.package })}
          >
            <span className="update-notice__icon">
              <UploadIcon />
            </span>
            <span className="update-notice__text">{t('update.viaPackage', { version: state.version, name: state.package })}</span>
          </div>
        );
      }
      return (
        <div className="update-notice" data-testid="update-notice" data-phase="available">
          <span className="update-notice__icon">
            <UploadIcon />
          </span>
          <span className="update-notice__text">v{state.version} available</span>
          <button type="button" className="update-notice__button" onClick={install} data-testid="update-install">
            Install &amp; restart
          </button>
        </div>
      );
    case 'installing':
      return (
        <div className="update-notice" data-testid="update-notice" data-phase="installing">
          <span className="spinner spinner--small" />
          <span className="update-notice__text">{installingLabel(state)}</span>
        </div>
      );
    case 'error':
      return (
        <div className="update-notice update-notice--error" data-testid="update-notice" data-phase="error">
          <span className="update-notice__icon" title={state.message}>
            <WarningIcon />
          </span>
          <span className="update-notice__text" title={state.message}>
            Update failed
          </span>
          <button type="button" className="update-notice__button" onClick={() => setState({ phase: 'idle' })}>
            Dismiss
          </button>
        </div>
      );
  }
}

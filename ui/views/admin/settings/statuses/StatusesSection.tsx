// The inactivity status editor: up to six statuses with name, colour and identifier,
// and a preview of how the timeline draws them.
import { useRef, useState } from 'react';
import { useI18n } from '../../../../i18n';
import { Button } from '../../../../runtime/controls/Button';
import { useDismiss } from '../../../../runtime/controls/floating';
import { Panel, PanelBadge } from '../../../../runtime/controls/Panel';
import { TextInput } from '../../../../runtime/controls/TextInput';
import type { InactivityStatus } from '../../../../runtime/permissions';
import {
  addStatus,
  colorPresets,
  customHex,
  maxLabelLength,
  maxStatuses,
  previewStrip,
  recolorStatus,
  removeStatus,
  renameStatus,
  sameColor,
} from './statusesModel';
import './Statuses.css';

interface StatusesProps {
  statuses: readonly InactivityStatus[];
  onChange: (statuses: InactivityStatus[]) => void;
  disabled: boolean;
}

export function StatusesSection({ statuses, onChange, disabled }: StatusesProps) {
  const { t } = useI18n();
  return (
    <Panel
      title={t('settings.section.inactivityStatuses')}
      badge={<PanelBadge testId="statuses-count">{t('settings.statuses.count', { current: statuses.length })}</PanelBadge>}
      testId="settings-statuses"
    >
      <p className="settings-note">{t('settings.statuses.description')}</p>
      {statuses.map((status, index) => (
        <div key={index} className="statuses-row" data-testid={`status-row-${index}`}>
          <ColorPicker
            color={status.color}
            onChange={(color) => onChange(recolorStatus(statuses, index, color))}
            disabled={disabled}
            testId={`status-color-${index}`}
          />
          <TextInput
            className="statuses-row__label"
            value={status.label}
            maxLength={maxLabelLength}
            placeholder={t('settings.statuses.namePlaceholder')}
            aria-label={t('settings.statuses.nameLabel', { index: index + 1 })}
            disabled={disabled}
            onChange={(label) => onChange(renameStatus(statuses, index, label))}
            testId={`status-label-${index}`}
          />
          <span className="statuses-row__id" data-testid={`status-id-${index}`}>
            {t('settings.statuses.id', { id: status.id })}
          </span>
          <Button
            variant="ghost"
            size="small"
            className="statuses-row__remove"
            disabled={disabled}
            onClick={() => onChange(removeStatus(statuses, index))}
            testId={`status-remove-${index}`}
          >
            {t('settings.statuses.remove')}
          </Button>
        </div>
      ))}
      {statuses.length < maxStatuses && (
        <Button size="small" className="statuses-add" disabled={disabled} onClick={() => onChange(addStatus(statuses))} testId="status-add">
          {t('settings.statuses.add')}
        </Button>
      )}
      <span className="field__label">{t('settings.statuses.preview')}</span>
      <div className="statuses-strip">
        {previewStrip(statuses).map((segment, index) =>
          segment.kind === 'work' ? (
            <span
              key={index}
              className="statuses-strip__work"
              style={{ flexGrow: segment.weight }}
              title={t('settings.statuses.workLabel')}
            />
          ) : (
            <span
              key={index}
              style={{
                flexGrow: segment.weight,
                background: `${segment.status.color}30`,
                borderRight: `2px solid ${segment.status.color}`,
              }}
              title={segment.status.label}
            />
          ),
        )}
      </div>
      <div className="statuses-legend" data-testid="statuses-legend">
        <span className="statuses-legend__item">
          <span className="statuses-legend__swatch statuses-strip__work" />
          {t('settings.statuses.workLabel')}
        </span>
        {statuses.map((status, index) => (
          <span key={index} className="statuses-legend__item">
            <span className="statuses-legend__swatch" style={{ background: status.color }} />
            {status.label}
          </span>
        ))}
      </div>
    </Panel>
  );
}

interface ColorPickerProps {
  color: string;
  onChange: (color: string) => void;
  disabled: boolean;
  testId: string;
}

function ColorPicker({ color, onChange, disabled, testId }: ColorPickerProps) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState(color);
  const box = useRef<HTMLDivElement>(null);
  useDismiss(open, [box], () => setOpen(false));
  const custom = customHex(typed);
  return (
    <div className="statuses-picker" ref={box}>
      <button
        type="button"
        className="statuses-picker__button"
        style={{ background: color }}
        disabled={disabled}
        title={t('settings.statuses.pickColor', { color })}
        onClick={() => {
          setTyped(color);
          setOpen(!open);
        }}
        data-testid={testId}
      />
      {open && (
        <div className="statuses-picker__panel kx-floating">
          <span className="field__label">{t('settings.statuses.presets')}</span>
          <div className="statuses-picker__grid">
            {colorPresets.map((preset) => (
              <button
                key={preset}
                type="button"
                className={`statuses-picker__swatch ${sameColor(preset, color) ? 'is-current' : ''}`}
                style={{ background: preset }}
                title={preset}
                onClick={() => onChange(preset)}
                data-testid={`${testId}-${preset.slice(1)}`}
              />
            ))}
          </div>
          <span className="field__label">{t('settings.statuses.customHex')}</span>
          <div className="statuses-picker__custom">
            <span className="statuses-picker__preview" style={{ background: custom.color ?? '#333' }} />
            <TextInput
              mono
              value={custom.text}
              maxLength={7}
              placeholder="#RRGGBB"
              aria-label={t('settings.statuses.customHex')}
              onChange={(text) => {
                const next = customHex(text);
                setTyped(next.text);
                if (next.color) onChange(next.color);
              }}
              testId={`${testId}-hex`}
            />
          </div>
        </div>
      )}
    </div>
  );
}

// One field of the general settings, named by its key: its value, limits and
// test id follow from the key.
import { Switch } from '../../../../runtime/controls/Switch';
import { NumberField } from '../fields';
import { numberLimits, type GeneralKey, type GeneralValues, type NumberKey } from './generalModel';

export interface SettingForm {
  values: GeneralValues;
  onChange: (key: GeneralKey, value: string) => void;
  disabled: boolean;
}

interface SettingProps<K> {
  name: K;
  label: string;
  form: SettingForm;
}

export function SettingNumber({ name, label, form, placeholder }: SettingProps<NumberKey> & { placeholder?: string }) {
  return (
    <NumberField
      label={label}
      value={form.values[name]}
      onChange={(v) => form.onChange(name, v)}
      limits={numberLimits[name]}
      placeholder={placeholder}
      disabled={form.disabled}
      testId={`settings-${name}`}
    />
  );
}

/** An on/off setting, kept as "true" or "false". */
export function SettingSwitch({ name, label, form }: SettingProps<GeneralKey>) {
  return (
    <Switch
      label={label}
      checked={form.values[name] === 'true'}
      onChange={(checked) => form.onChange(name, String(checked))}
      disabled={form.disabled}
      testId={`settings-${name}`}
    />
  );
}

import { describe, expect, test } from 'vitest';
import { defaultStatuses } from '../../../../runtime/permissions';
import {
  applyServerSettings,
  checkOutcomeText,
  defaultGeneralValues,
  fieldProblem,
  invalidFields,
  numberLimits,
  saveBody,
  savedKeys,
} from './generalModel';

describe('number field limits', () => {
  // Each field: its lowest valid value, one below it, and (when bounded) its highest and one above.
  const cases = Object.entries(numberLimits).flatMap(([key, limits]) => {
    const max = 'max' in limits ? limits.max : undefined;
    return [
      { key, text: String(limits.min), ok: true },
      { key, text: String(limits.min - 1), ok: false },
      ...(max === undefined
        ? [{ key, text: '100000', ok: true }]
        : [
            { key, text: String(max), ok: true },
            { key, text: String(max + 1), ok: false },
          ]),
      { key, text: 'abc', ok: false },
      { key, text: '', ok: false },
      { key, text: '1.5', ok: false },
      { key, text: '99999999999999999999', ok: false },
    ];
  });
  test.each(cases)('$key: $text is accepted: $ok', ({ key, text, ok }) => {
    expect(fieldProblem(text, numberLimits[key as keyof typeof numberLimits]) === null).toBe(ok);
  });

  test.each([
    { text: '0', limits: { min: 1 }, problem: { key: 'settings.field.atLeast', params: { min: 1 } } },
    { text: '100', limits: { min: 50, max: 99 }, problem: { key: 'settings.field.between', params: { min: 50, max: 99 } } },
    { text: '7x', limits: { min: 1 }, problem: { key: 'settings.field.wholeNumber' } },
    { text: ' 42 ', limits: { min: 1 }, problem: null },
  ])('$text gives $problem', ({ text, limits, problem }) => expect(fieldProblem(text, limits)).toEqual(problem));

  test('the fields whose text may not be saved', () => {
    expect(invalidFields(defaultGeneralValues)).toEqual([]);
    expect(invalidFields({ ...defaultGeneralValues, log_retention_days: '0', disk_threshold: 'abc' })).toEqual([
      'log_retention_days',
      'disk_threshold',
    ]);
  });

  // The disk threshold is drawn only while its alert is on; hidden, it cannot hold up the save.
  test.each([
    { alert_disk: 'false', disk_threshold: '', invalid: [] },
    { alert_disk: 'false', disk_threshold: '150', invalid: [] },
    { alert_disk: 'true', disk_threshold: '', invalid: ['disk_threshold'] },
    { alert_disk: 'true', disk_threshold: '150', invalid: ['disk_threshold'] },
  ])('alert_disk $alert_disk, threshold "$disk_threshold": invalid $invalid', ({ alert_disk, disk_threshold, invalid }) => {
    expect(invalidFields({ ...defaultGeneralValues, alert_disk, disk_threshold })).toEqual(invalid);
  });

  test('a hidden field still counts once its switch is on, and other fields are checked either way', () => {
    const hidden = { ...defaultGeneralValues, alert_disk: 'false', disk_threshold: '10', batch_size: '1' };
    expect(invalidFields(hidden)).toEqual(['batch_size']);
    expect(invalidFields({ ...hidden, alert_disk: 'true' })).toEqual(['batch_size', 'disk_threshold']);
  });
});

describe('server values', () => {
  const apply = (entries: [string, string][]) => applyServerSettings(defaultGeneralValues, defaultStatuses, new Map(entries));

  test.each([
    { entries: [['alert_disk', 'yes']], key: 'alert_disk', value: 'false' },
    { entries: [['alert_disk', 'true']], key: 'alert_disk', value: 'true' },
    { entries: [['screenshot_profile', 'ultra']], key: 'screenshot_profile', value: 'balanced' },
    { entries: [['screenshot_profile', 'economy']], key: 'screenshot_profile', value: 'economy' },
    { entries: [['log_retention_days', '30']], key: 'log_retention_days', value: '30' },
    { entries: [['unknown_key', 'x']], key: 'batch_size', value: '100' },
  ] as const)('$entries gives $key = $value', ({ entries, key, value }) => {
    expect(apply(entries.map(([k, v]) => [k, v])).values[key]).toBe(value);
  });

  test.each([
    ['[]', defaultStatuses],
    ['not json', defaultStatuses],
    ['{"id":"a"}', defaultStatuses],
    ['[{"id":"lunch","label":"Lunch","color":"#FFD77E","extra":1}]', [{ id: 'lunch', label: 'Lunch', color: '#FFD77E' }]],
  ])('the status list %s', (text, statuses) => expect(apply([['inactivity_statuses', text]]).statuses).toEqual(statuses));
});

test('the save sends every key once, in order, the hidden disk threshold too', () => {
  const values = { ...defaultGeneralValues, alert_disk: 'false', disk_threshold: '80', log_retention_days: ' 30 ' };
  const body = saveBody(values, [{ id: 'a', label: 'A', color: '#A9EB84' }]);
  expect(body.map((pair) => pair.key)).toEqual([...savedKeys]);
  expect(body.map((pair) => pair.key)).toEqual([
    'log_retention_days',
    'screenshot_retention_days',
    'screenshot_storage',
    'screenshot_profile',
    'collection_interval',
    'batch_interval',
    'batch_size',
    'alert_disconnect',
    'alert_disk',
    'disk_threshold',
    'auto_cleanup',
    'screenshot_interval',
    'inactivity_timeout',
    'inactivity_statuses',
  ]);
  expect(Object.fromEntries(body.map((pair) => [pair.key, pair.value]))).toMatchObject({
    log_retention_days: '30',
    alert_disk: 'false',
    disk_threshold: '80',
    inactivity_statuses: '[{"id":"a","label":"A","color":"#A9EB84"}]',
  });
});

test.each([
  ['installing', '2.4.2', { key: 'settings.updater.outcomeInstalling', params: { version: '2.4.2' } }],
  ['up_to_date', '2.4.2', { key: 'settings.updater.outcomeUpToDate', params: { version: '2.4.2' } }],
  ['disabled', '2.4.2', { key: 'settings.updater.outcomeDisabled', params: { version: '2.4.2' } }],
  ['no_target', '', { key: 'settings.updater.outcomeNoTarget' }],
  ['weird', '', { key: 'settings.updater.outcomeDone' }],
])('outcome %s', (outcome, detail, text) => expect(checkOutcomeText(outcome, detail)).toEqual(text));

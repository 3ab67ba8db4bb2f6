import { expect, test } from 'vitest';
import type { Translate } from '../../../i18n';
import { readFileTransfer } from '../../../runtime/server/fileTransfers';
import { actionLabel, actionLook, filterActions, searchTransfers, transfersCsv } from './filesModel';

const rows = [
  { id: '1', user_name: 'Ann', action: 'clipboard', content_preview: 'Quarterly numbers', file_name: 'Excel' },
  { id: '2', user_name: 'Bob', action: 'usb_copy', file_name: 'plan.docx', source_app: 'Explorer', file_size: 0 },
].map(readFileTransfer);
const t = ((key: string) => `<${key}>`) as Translate;

test.each([
  ['', ['1', '2']],
  ['QUARTER', ['1']],
  ['plan', ['2']],
  ['explorer', ['2']],
  ['bob', ['2']],
  ['usb_copy', []],
])('search %j keeps %j', (search, ids) => expect(searchTransfers(rows, search).map((row) => row.id)).toEqual(ids));

test.each([
  ['usb_copy', '<files.action.usb_copy>', 'danger', true],
  ['browser_download', '<files.action.browser_download>', 'download', true],
  ['print', 'print', 'clipboard', false],
  ['toString', 'toString', 'clipboard', false],
])('action %s reads %j in tone %s', (action, label, tone, hasIcon) => {
  expect(actionLabel(action, t)).toBe(label);
  expect(actionLook(action).tone).toBe(tone);
  expect(actionLook(action).icon !== null).toBe(hasIcon);
});

test('usb_copy can be shown but not chosen in the filter', () => {
  expect(filterActions).not.toContain('usb_copy');
});

test('a size of 0 leaves the CSV size cell empty', () => {
  expect(transfersCsv(rows, t).rows.map((row) => row[5])).toEqual(['', '']);
});

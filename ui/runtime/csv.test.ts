import { expect, test } from 'vitest';
import { csvCell, toCsv } from './csv';

test.each([
  ['plain', 'plain'],
  ['', ''],
  [42, '42'],
  ['a,b', '"a,b"'],
  ['say "hi"', '"say ""hi"""'],
  ['two\nlines', '"two\nlines"'],
  ['cr\rinside', '"cr\rinside"'],
  ['Привіт, світ', '"Привіт, світ"'],
  ['=SUM(A1:A2)', "'=SUM(A1:A2)"],
  ['+1 555', "'+1 555"],
  ['-5', "'-5"],
  ['@cmd', "'@cmd"],
  ['\tindent', "'\tindent"],
  ['\rreturn', '"\'\rreturn"'],
  ['=HYPERLINK("x","y")', '"\'=HYPERLINK(""x"",""y"")"'],
  ['a=b', 'a=b'],
])('cell %j is written %j', (value, written) => expect(csvCell(value)).toBe(written));

test('a file starts with the byte order mark and ends every line with CRLF', () => {
  expect(
    toCsv(
      ['User', 'Text'],
      [
        ['Олена', 'a,b'],
        ['Bob', '=1+1'],
      ],
    ),
  ).toBe('\uFEFFUser,Text\r\nОлена,"a,b"\r\nBob,\'=1+1\r\n');
  expect(toCsv(['Only'], [])).toBe('\uFEFFOnly\r\n');
});

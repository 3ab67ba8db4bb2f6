import { expect, test } from 'vitest';
import { cutText, matchesText } from './text';

test.each([
  ['a'.repeat(30), 30, 'a'.repeat(30)],
  ['a'.repeat(31), 30, `${'a'.repeat(30)}...`],
  ['b'.repeat(40), 40, 'b'.repeat(40)],
  ['b'.repeat(41), 40, `${'b'.repeat(40)}...`],
  ['', 30, ''],
])('cutText(%j, %i)', (text, max, expected) => expect(cutText(text, max)).toBe(expected));

test.each([
  [['Jane Doe', 'Excel'], '', true],
  [['Jane Doe', 'Excel'], '   ', true],
  [['Jane Doe', 'Excel'], 'EXC', true],
  [['Jane Doe', 'Excel'], 'doe', true],
  [['Jane Doe', 'Excel'], 'word', false],
  [['Олена', 'Word'], 'ОЛЕ', true],
])('%j contains %j: %s', (fields, query, expected) => expect(matchesText(fields, query)).toBe(expected));

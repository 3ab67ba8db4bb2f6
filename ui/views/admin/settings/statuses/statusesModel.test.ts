import { describe, expect, test } from 'vitest';
import type { InactivityStatus } from '../../../../runtime/permissions';
import { addStatus, customHex, maxStatuses, previewStrip, removeStatus, renameStatus, statusIdOf, uniqueId } from './statusesModel';

const status = (id: string, label = id, color = '#A9EB84'): InactivityStatus => ({ id, label, color });

describe('status identifiers', () => {
  test.each([
    ['Обед', 'obed'],
    ['Перерыв 15 мин', 'pereryv_15_min'],
    ['Ёлка', 'elka'],
    ['  Coffee break!  ', 'coffee_break'],
    ['?!…', ''],
    ['Обід', 'ob_d'],
    ['Щука съела', 'schuka_sela'],
    ['Юля-Я', 'yulya_ya'],
  ])('%j gives %j', (label, id) => expect(statusIdOf(label)).toBe(id));

  test.each([
    { wanted: 'lunch', taken: [], id: 'lunch' },
    { wanted: 'lunch', taken: ['lunch'], id: 'lunch_2' },
    { wanted: 'lunch', taken: ['lunch', 'lunch_2'], id: 'lunch_3' },
    { wanted: '', taken: [], id: 'status' },
    { wanted: '', taken: ['status'], id: 'status_2' },
  ])('$wanted among $taken is $id', ({ wanted, taken, id }) => expect(uniqueId(wanted, new Set(taken))).toBe(id));

  test("renaming to another status's label gets a suffix; the status keeps its own id otherwise", () => {
    const list = [status('break'), status('lunch')];
    expect(renameStatus(list, 1, 'Break').map((s) => s.id)).toEqual(['break', 'break_2']);
    expect(renameStatus(list, 0, 'Break').map((s) => s.id)).toEqual(['break', 'lunch']);
  });

  test('an added status never repeats an identifier in use', () => {
    const afterRemoval = removeStatus([status('status_1'), status('status_2'), status('status_3')], 0);
    expect(addStatus(afterRemoval).at(-1)).toEqual({ id: 'status_3_2', label: 'New status', color: '#78B8F2' });
    const emptied = [0, 0, 0].reduce((list, index) => removeStatus(list, index), [status('a'), status('b'), status('c')]);
    expect(addStatus(emptied).map((s) => s.id)).toEqual(['status_1']);
  });

  test('the list holds at most six statuses', () => {
    let list: InactivityStatus[] = [];
    for (let i = 0; i < 8; i++) list = addStatus(list);
    expect(list).toHaveLength(maxStatuses);
    expect(new Set(list.map((s) => s.id)).size).toBe(maxStatuses);
  });
});

describe('custom colour', () => {
  test.each([
    ['a9eb84', '#a9eb84', '#A9EB84'],
    [' #7b68ee ', '#7b68ee', '#7B68EE'],
    ['#12', '#12', null],
    ['zzzzzz', '#zzzzzz', null],
    ['', '', null],
  ])('%j shows %j and sets %j', (typed, text, color) => expect(customHex(typed)).toEqual({ text, color }));
});

test('the preview strip holds the first four statuses between work segments', () => {
  const strip = previewStrip([status('a'), status('b'), status('c'), status('d'), status('e')]);
  expect(strip.map((s) => (s.kind === 'work' ? `w${s.weight}` : s.status.id))).toEqual(['w3', 'a', 'b', 'w4', 'c', 'd', 'w2']);
  expect(previewStrip([status('a')]).map((s) => (s.kind === 'work' ? `w${s.weight}` : s.status.id))).toEqual(['w3', 'a', 'w4', 'w2']);
});

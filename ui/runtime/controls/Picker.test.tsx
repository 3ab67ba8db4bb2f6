// @vitest-environment jsdom
// The Picker driven as a user drives it: typing filters, the keys move and pick, and a
// list of ten thousand options keeps only the rows in view in the document.
import { act, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n';
import { mountPointPerTest } from '../testing/mountPoint';
import { Dialog } from './Dialog';
import { Picker, type PickerOption, type PickerSearch } from './Picker';
import { filterOptions, highlightTarget, pickerOverscan, pickerRowHeight, rowWindow, scrollToRow, withFound } from './pickerModel';
import { searchDelayMs } from './searchQuery';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const mount = mountPointPerTest();
const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
const $$ = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)];
const byTestId = (testId: string) => $(`[data-testid="${testId}"]`)!;
const optionTexts = (testId: string) => $$(`[data-testid="${testId}-list"] [role="option"]`).map((node) => node.textContent);
const press = (key: string) =>
  act(() => {
    document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
const typeInto = (field: HTMLElement, text: string) =>
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    setter.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
const scrollList = (testId: string, top: number) =>
  act(() => {
    const list = byTestId(`${testId}-list`);
    list.scrollTop = top;
    list.dispatchEvent(new Event('scroll'));
  });

const people = (count: number): PickerOption<string>[] =>
  Array.from({ length: count }, (_, index) => ({ value: `u${index}`, label: `User ${String(index).padStart(5, '0')}` }));
const small: PickerOption<string>[] = [
  { value: 'ann', label: 'Ann Lee' },
  { value: 'bob', label: 'Bob Stone', disabled: true },
  { value: 'eva', label: 'Éva Szabó' },
  { value: 'joe', label: 'Joe Lee' },
];

function Single({
  options,
  initial = '',
  search,
}: {
  options: readonly PickerOption<string>[];
  initial?: string;
  search?: PickerSearch<string>;
}) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <Picker value={value} onChange={setValue} options={options} search={search} placeholder="Choose" testId="one" />
      <output data-testid="one-value">{value}</output>
    </>
  );
}

function Multi({ options, initial = [] }: { options: readonly PickerOption<string>[]; initial?: string[] }) {
  const [value, setValue] = useState<string[]>(initial);
  return (
    <>
      <Picker multiple value={value} onChange={setValue} options={options} rows={5} testId="many" optionTestId="many-option" />
      <output data-testid="many-value">{value.join(',')}</output>
    </>
  );
}

const show = (element: React.ReactElement) => act(() => mount.root.render(<I18nProvider initial="en">{element}</I18nProvider>));
const openSingle = () => act(() => byTestId('one').click());

describe('filterOptions', () => {
  it.each([
    ['', ['Ann Lee', 'Bob Stone', 'Éva Szabó', 'Joe Lee']],
    ['lee', ['Ann Lee', 'Joe Lee']],
    ['  LEE  ann ', ['Ann Lee']],
    ['eva szabo', ['Éva Szabó']],
    ['zzz', []],
  ])('%j keeps %j', (query, labels) => {
    expect(filterOptions(small, query).map((option) => option.label)).toEqual(labels);
  });
});

describe('keywords and what a search found', () => {
  const kim = { value: 'kim', label: 'Kim Park', keywords: 'kpark SAL-PC-0042' };
  const zoe = { value: 'zoe', label: 'Zoe Lee' };

  it.each([
    ['pc-0042', ['Kim Park']],
    ['kim sal', ['Kim Park']],
    ['kpark lee', []],
  ])('%j finds %j by label or keywords', (query, labels) => {
    expect(filterOptions([...small, kim], query).map((option) => option.label)).toEqual(labels);
  });

  it.each<[string, PickerOption<string>[], string, string[]]>([
    ['a found option follows the matching ones', [zoe], 'lee', ['Ann Lee', 'Joe Lee', 'Zoe Lee']],
    ['one already listed is not shown twice', [small[0], zoe], 'lee', ['Ann Lee', 'Joe Lee', 'Zoe Lee']],
    ['an answer for an earlier text is matched again', [zoe, kim], 'park', ['Kim Park']],
    ['so is one from a server that did not narrow it', [...small, zoe, kim], 'joe', ['Joe Lee']],
    ['nothing found keeps the matching ones', [], 'ann', ['Ann Lee']],
  ])('%s', (_, found, query, labels) => {
    expect(withFound(small, found, query).map((option) => option.label)).toEqual(labels);
  });
});

describe('rowWindow and scrollToRow', () => {
  it.each([
    [10000, 0, 170, { start: 0, end: 5 + pickerOverscan }],
    [10000, 34 * 100, 170, { start: 100 - pickerOverscan, end: 105 + pickerOverscan }],
    [10000, 34 * 9998, 170, { start: 9998 - pickerOverscan, end: 10000 }],
    [3, 0, 170, { start: 0, end: 3 }],
    [0, 0, 34, { start: 0, end: 0 }],
  ])('%i rows at %i in %ipx draw %j', (count, top, height, window) => {
    expect(rowWindow(count, top, height)).toEqual(window);
  });

  it.each([
    [0, 340, 170, 0],
    [12, 340, 170, 340],
    [20, 340, 170, 20 * pickerRowHeight + pickerRowHeight - 170],
    [3, 0, 170, 0],
  ])('row %i from %i in %ipx scrolls to %i', (index, top, height, next) => {
    expect(scrollToRow(index, top, height)).toBe(next);
  });
});

describe('highlightTarget', () => {
  it.each([
    ['ArrowDown', 0, 2],
    ['ArrowDown', 3, 3],
    ['ArrowUp', 2, 0],
    ['ArrowUp', 0, 0],
    ['Home', 3, 0],
    ['End', 0, 3],
    ['PageDown', 0, 2],
    ['PageUp', 3, 0],
    ['Enter', 0, null],
  ])('%s from %i goes to %s, past the disabled row', (key, index, target) => {
    expect(highlightTarget(key, index, small, 2)).toBe(target);
  });
});

describe('Picker with one choice', () => {
  it('types to filter, moves with the arrows, picks with Enter and announces the pick', async () => {
    await show(<Single options={small} />);
    await openSingle();
    const search = byTestId('one-search');
    expect(document.activeElement).toBe(search);
    expect(search.getAttribute('role')).toBe('combobox');
    await typeInto(search, 'lee');
    expect(optionTexts('one')).toEqual(['Ann Lee', 'Joe Lee']);
    await press('ArrowDown');
    const active = search.getAttribute('aria-activedescendant')!;
    expect(document.getElementById(active)?.textContent).toBe('Joe Lee');
    await press('Enter');
    expect(byTestId('one-value').textContent).toBe('joe');
    expect($('[data-testid="one-list"]')).toBeNull();
    expect(document.activeElement).toBe(byTestId('one'));
    expect(byTestId('one').textContent).toBe('Joe Lee');
    expect(byTestId('one-status').textContent).toBe('Joe Lee selected');
  });

  it('closes on Escape without a change, and shows "No matches" when nothing matches', async () => {
    await show(<Single options={small} initial="ann" />);
    await openSingle();
    await typeInto(byTestId('one-search'), 'zzz');
    expect(byTestId('one-empty').textContent).toBe('No matches');
    await press('Enter');
    await press('Escape');
    expect($('[data-testid="one-list"]')).toBeNull();
    expect(byTestId('one-value').textContent).toBe('ann');
  });

  it('closes alone on Escape inside a dialog, which stays open', async () => {
    let closed = 0;
    await show(
      <Dialog title="Report" onClose={() => (closed += 1)} testId="dialog">
        <Single options={small} />
      </Dialog>,
    );
    await openSingle();
    expect(document.activeElement).toBe(byTestId('one-search'));
    await press('Escape');
    expect($('[data-testid="one-list"]')).toBeNull();
    expect(document.activeElement).toBe(byTestId('one'));
    expect(closed).toBe(0);
    expect(byTestId('dialog')).not.toBeNull();
  });

  it('opens on the chosen option even far down a list of 10,000, drawing only the rows around it', async () => {
    await show(<Single options={people(10000)} initial="u7000" />);
    await openSingle();
    const rows = $$('[data-testid="one-list"] [role="option"]');
    expect(rows.length).toBeLessThan(30);
    const chosen = rows.find((row) => row.getAttribute('aria-selected') === 'true');
    expect(chosen?.textContent).toBe('User 07000');
    expect(chosen?.getAttribute('aria-posinset')).toBe('7001');
    expect(chosen?.getAttribute('aria-setsize')).toBe('10000');
  });
});

describe('Picker with a search', () => {
  afterEach(() => {
    vi.useRealTimers();
  });
  /** A search that answers when the test says, recording what it was asked. */
  function scriptedSearch() {
    const asked: string[] = [];
    const answers: ((options: PickerOption<string>[]) => void)[] = [];
    const fail: ((reason: unknown) => void)[] = [];
    const search: PickerSearch<string> = (text) => {
      asked.push(text);
      return new Promise((resolve, reject) => {
        answers.push(resolve);
        fail.push(reject);
      });
    };
    return { search, asked, answers, fail };
  }
  const pause = () => act(() => vi.advanceTimersByTimeAsync(searchDelayMs));

  it('asks once typing pauses, shows the matching options meanwhile and what it found after them; a found choice keeps its label', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const { search, asked, answers } = scriptedSearch();
    await show(<Single options={small} search={search} />);
    await openSingle();
    const field = byTestId('one-search');
    await typeInto(field, 'l');
    await typeInto(field, 'le');
    await typeInto(field, ' lee ');
    expect(optionTexts('one')).toEqual(['Ann Lee', 'Joe Lee']);
    await pause();
    expect(asked).toEqual(['lee']);
    await act(async () => answers[0]([{ value: 'zoe', label: 'Zoe Lee' }, small[0]]));
    expect(optionTexts('one')).toEqual(['Ann Lee', 'Joe Lee', 'Zoe Lee']);
    await press('End');
    await press('Enter');
    expect(byTestId('one-value').textContent).toBe('zoe');
    expect(byTestId('one').textContent).toBe('Zoe Lee');
  });

  it('drops an answer that comes after the text changed, and a failed search leaves the matching options', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const { search, asked, answers, fail } = scriptedSearch();
    await show(<Single options={small} search={search} />);
    await openSingle();
    const field = byTestId('one-search');
    await typeInto(field, 'lee');
    await pause();
    await typeInto(field, 'le');
    await act(async () => answers[0]([{ value: 'zoe', label: 'Zoe Lee' }]));
    expect(optionTexts('one')).toEqual(['Ann Lee', 'Joe Lee']);
    await pause();
    expect(asked).toEqual(['lee', 'le']);
    await act(async () => fail[1]('API error 500'));
    expect(optionTexts('one')).toEqual(['Ann Lee', 'Joe Lee']);
    await typeInto(field, '');
    await pause();
    expect(asked).toEqual(['lee', 'le']);
    expect(optionTexts('one')).toEqual(small.map((option) => option.label));
  });
});

describe('Picker with several choices', () => {
  it('keeps 10,000 options to a window of rows that follows the scroll', async () => {
    await show(<Multi options={people(10000)} />);
    expect(document.querySelectorAll('[data-testid="many"] *').length).toBeLessThan(100);
    expect(optionTexts('many')[0]).toBe('User 00000');
    await scrollList('many', 5000 * pickerRowHeight);
    const texts = optionTexts('many');
    expect(texts.length).toBe(5 + 2 * pickerOverscan);
    expect(texts).toContain('User 05000');
    expect(texts).not.toContain('User 00000');
  });

  it('keeps its choices while the filter changes, and Enter takes one away again', async () => {
    await show(<Multi options={small} initial={['ann']} />);
    const search = byTestId('many-search');
    await act(() => search.focus());
    await typeInto(search, 'joe');
    await press('Enter');
    expect(byTestId('many-value').textContent).toBe('ann,joe');
    expect(byTestId('many-status').textContent).toBe('Joe Lee selected');
    await typeInto(search, '');
    expect($$('[data-testid="many-option"][aria-selected="true"]').map((row) => row.textContent)).toEqual(['Ann Lee', 'Joe Lee']);
    await press('Enter');
    expect(byTestId('many-value').textContent).toBe('joe');
    expect(byTestId('many-status').textContent).toBe('Ann Lee removed');
  });

  it('ignores a press on a disabled option', async () => {
    await show(<Multi options={small} />);
    await act(() => $$('[data-testid="many-option"]')[1].click());
    expect(byTestId('many-value').textContent).toBe('');
  });

  it('follows the arrows far down the list by scrolling the highlighted row into view', async () => {
    await show(<Multi options={people(10000)} />);
    await act(() => byTestId('many-search').focus());
    await press('End');
    const list = byTestId('many-list');
    expect(list.scrollTop).toBe(10000 * pickerRowHeight - 5 * pickerRowHeight);
    expect(optionTexts('many')).toContain('User 09999');
  });
});

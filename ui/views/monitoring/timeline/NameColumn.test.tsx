// @vitest-environment jsdom
import { act } from 'react';
import { beforeAll, expect, test } from 'vitest';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { columnsOf } from './columnsFixture';
import { NameColumn } from './NameColumn';

// jsdom lays nothing out: the scroll box is given a height, and resizes are not followed.
beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
});

const mount = mountPointPerTest();
const users = columnsOf(
  Array.from({ length: 10000 }, () => []),
  Array.from({ length: 10000 }, (_, row) => `User ${row}`),
);

/** A scroll box 320 px (ten rows) high holding the column of 10,000 users. */
function renderColumn(): HTMLElement {
  const scroller = document.createElement('div');
  Object.defineProperty(scroller, 'clientHeight', { value: 320 });
  mount.box.append(scroller);
  act(() => mount.root.render(<NameColumn users={users} scroller={scroller} noUsers="none" />));
  return scroller;
}

const shownNames = () => [...mount.box.querySelectorAll('.timeline-names__name')].map((node) => node.textContent);
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, index) => `User ${from + index}`);

test.each<[string, number, [number, number]]>([
  ['at the top: the ten rows in view and ten below', 0, [0, 19]],
  ['scrolled to row 100: ten rows above and below the view', 3200, [90, 119]],
  ['half a row further: the part-shown row is in too', 3216, [90, 120]],
  ['at the bottom: up to the last row', 10000 * 32 - 320, [9980, 9999]],
])('%s', (_, scrollTop, [from, to]) => {
  const scroller = renderColumn();
  act(() => {
    scroller.scrollTop = scrollTop;
    scroller.dispatchEvent(new Event('scroll'));
  });
  expect(shownNames()).toEqual(range(from, to));
  // The column stays as high as all rows, and the rows in it sit at their own place.
  const rows = mount.box.querySelector<HTMLElement>('.timeline-names__rows')!;
  expect([rows.style.height, rows.style.paddingTop]).toEqual([`${10000 * 32}px`, `${from * 32}px`]);
});

test('a group without users shows its text', () => {
  act(() => mount.root.render(<NameColumn users={columnsOf([])} scroller={null} noUsers="No users" />));
  expect(mount.box.textContent).toBe('No users');
});

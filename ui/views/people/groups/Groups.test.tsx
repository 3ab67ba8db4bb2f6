// @vitest-environment jsdom
// The groups page against a fake bridge: a long list draws only the cards in view,
// its actions work on a card scrolled to, keyboard focus survives scrolling, and
// a short list is drawn whole. The page has no layout here, so the scroller's
// height and the list's place are given.
import { act } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../../../i18n';
import { defaultPermissions, defaultStatuses, type Permissions } from '../../../runtime/permissions';
import { SessionProvider } from '../../../runtime/session';
import { installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { installFakeLayout, scrollElement } from '../../../runtime/testing/fakeLayout';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { cardGap, cardHeight, drawWholeUpTo, Groups } from './Groups';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const fake = installFakeBridge();
const mount = mountPointPerTest();

const viewHeight = 700;
/** Three columns of cards. */
const viewWidth = 1000;
const columns = 3;
/** Where the list starts inside the scroller (the page's head). */
const listOffset = 150;
const pitch = cardHeight + cardGap;

const permissions: Permissions = {
  ...defaultPermissions,
  pages: { groups: true },
  actions: { ...defaultPermissions.actions, 'groups.create': true, 'groups.edit': true, 'groups.delete': true },
};

installFakeLayout((element) => ({
  top: element === mount.box ? 0 : element.matches('.groups-grid') ? listOffset - mount.box.scrollTop : 0,
  height: viewHeight,
  width: viewWidth,
}));

const group = (index: number) => ({
  id: `g${index}`,
  name: `Group ${index}`,
  work_start: 32400,
  work_end: 64800,
  work_days: [true, true, true, true, true, false, false],
  users: [{ id: `u${index}`, name: `User ${index}`, hostname: `pc-${index}`, online: true }],
  online_count: 1,
  created_at: '2026-01-05T10:00:00Z',
  updated_at: '2026-02-05T10:00:00Z',
});

beforeEach(() => {
  fake.answers.clear();
  fake.calls.length = 0;
  fake.answers.set('/api/users?per_page=500', []);
  fake.answers.set('/api/groups/delete', { ok: true });
  mount.box.style.overflowY = 'auto';
});

const all = (selector: string) => [...mount.box.querySelectorAll<HTMLElement>(selector)];
const shownIds = () => all('[data-testid="group-card"]').map((card) => card.dataset.groupId);
const card = (id: string) => mount.box.querySelector<HTMLElement>(`[data-testid="group-card"][data-group-id="${id}"]`);
const scrollTo = (top: number) => act(() => scrollElement(mount.box, top));

async function open(count: number) {
  fake.answers.set(
    '/api/groups',
    Array.from({ length: count }, (_, index) => group(index)),
  );
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <SessionProvider permissions={permissions} statuses={defaultStatuses} onStatusesSaved={() => undefined}>
          <Groups />
        </SessionProvider>
      </I18nProvider>,
    ),
  );
  for (
    let round = 0;
    round < 50 && mount.box.querySelector<HTMLElement>('[data-testid="view-groups"]')?.dataset.state !== 'ready';
    round += 1
  )
    await act(async () => undefined);
  expect(mount.box.querySelector<HTMLElement>('[data-testid="view-groups"]')?.dataset.state).toBe('ready');
}

describe('the groups page at 200 groups', () => {
  /** The rows of cards in view, one cut at either end, and two more either side. */
  const most = (Math.ceil(viewHeight / pitch) + 1 + 4) * columns;

  it('draws the cards in view and a few either side, and later ones once scrolled to', async () => {
    await open(200);
    expect(shownIds()[0]).toBe('g0');
    expect(shownIds().length).toBeLessThanOrEqual(most);

    const rowsDown = 40;
    await scrollTo(listOffset + rowsDown * pitch);
    const ids = shownIds();
    expect(ids).toContain(`g${rowsDown * columns}`);
    expect(ids).not.toContain('g0');
    expect(ids.length).toBeLessThanOrEqual(most);
    // A card sits in its own row and column of the grid.
    expect(card(`g${rowsDown * columns + 2}`)!.style.top).toBe(`${rowsDown * pitch}px`);
    expect(mount.box.getElementsByTagName('*').length).toBeLessThanOrEqual(1000);
    // The add tile follows the last card, wherever the list is scrolled.
    expect(all('[data-testid="groups-add-tile"]')[0].style.top).toBe(`${Math.floor(200 / columns) * pitch}px`);
  });

  it('deletes a group scrolled to', async () => {
    await open(200);
    await scrollTo(listOffset + 50 * pitch);
    await act(() => card('g151')!.querySelector<HTMLElement>('[data-testid="group-delete"]')!.click());
    expect(document.querySelector('[data-testid="confirm-dialog"]')!.textContent).toContain('"Group 151"');
    await act(async () => document.querySelector<HTMLElement>('[data-testid="confirm-dialog-confirm"]')!.click());
    expect(card('g151')).toBeNull();
    expect(shownIds()).toContain('g152');
    expect(fake.calls.filter((call) => call.cmd === 'api_post').map((call) => [call.args.endpoint, call.args.body])).toEqual([
      ['/api/groups/delete', { id: 'g151' }],
    ]);
  });

  it('keeps the focused card drawn through a long scroll and its dialog, and lets it go with the focus', async () => {
    await open(200);
    const edit = card('g1')!.querySelector<HTMLElement>('[data-testid="group-edit"]')!;
    await act(() => edit.focus());
    await scrollTo(listOffset + 60 * pitch);
    expect(document.activeElement).toBe(edit);
    expect(shownIds()).toEqual(expect.arrayContaining(['g1', `g${60 * columns}`]));

    await act(() => edit.click());
    expect(document.querySelector<HTMLInputElement>('[data-testid="group-editor-name"]')!.value).toBe('Group 1');
    await act(() => document.querySelector<HTMLElement>('[data-testid="group-editor-cancel"]')!.click());
    expect(document.activeElement).toBe(edit);
    await act(() => edit.blur());
    expect(card('g1')).toBeNull();
  });
});

it(`draws a list of up to ${drawWholeUpTo} groups whole`, async () => {
  await open(drawWholeUpTo);
  expect(shownIds()).toHaveLength(drawWholeUpTo);
});

// @vitest-environment jsdom
// The users page with a deployment of 10,000 users against a fake bridge: what it
// draws, that its actions work in both views, that keyboard focus survives
// scrolling and that the chosen view is kept when the page opens again. The page
// has no layout here, so the scroller's height and the list's place are given.
import { act } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../../../i18n';
import { defaultPermissions, defaultStatuses, type Permissions } from '../../../runtime/permissions';
import { SessionProvider } from '../../../runtime/session';
import { installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { installFakeLayout, scrollElement } from '../../../runtime/testing/fakeLayout';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { cardGap, cardHeight, tableRowHeight } from './UserList';
import { Users } from './Users';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const fake = installFakeBridge();
const mount = mountPointPerTest();

const userCount = 10_000;
const viewHeight = 1000;
const viewWidth = 1400;
/** Where the list starts inside the scroller (head, filters). */
const listOffset = 300;
const name = (index: number) => `User ${String(index).padStart(5, '0')}`;

const permissions: Permissions = {
  ...defaultPermissions,
  pages: { users: true },
  actions: { ...defaultPermissions.actions, 'users.edit': true, 'users.dismiss': true },
};

// A scroller of a fixed size, the list below its head.
installFakeLayout((element) => ({
  top: element === mount.box ? 0 : element.matches('.users-list, .users-table__body') ? listOffset - mount.box.scrollTop : 0,
  height: viewHeight,
  width: viewWidth,
}));

beforeEach(() => {
  fake.answers.clear();
  fake.calls.length = 0;
  for (let page = 1; page <= 21; page += 1) {
    const first = (page - 1) * 500;
    const items = Array.from({ length: Math.max(0, Math.min(500, userCount - first)) }, (_, offset) => {
      const index = first + offset;
      return {
        id: `u${index}`,
        system_name: `user${index}`,
        display_name: name(index),
        online: index % 3 === 0,
        hostname: `PC-${index}`,
        group_id: 'g1',
      };
    });
    fake.answers.set(`/api/users?per_page=500&include_dismissed=true${page > 1 ? `&page=${page}` : ''}`, items);
  }
  fake.answers.set('/api/groups', [{ id: 'g1', name: 'Sales' }]);
  fake.answers.set('/api/users/update', { ok: true });
  fake.answers.set('/api/users/dismiss', { ok: true });
  mount.box.style.overflowY = 'auto';
});

const inBox = (selector: string) => mount.box.querySelector<HTMLElement>(selector);
const all = (selector: string) => [...mount.box.querySelectorAll<HTMLElement>(selector)];
const shownIds = (testId: string) => all(`[data-testid="${testId}"]`).map((element) => element.dataset.userId);

async function open() {
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <SessionProvider permissions={permissions} statuses={defaultStatuses} onStatusesSaved={() => undefined}>
          <Users />
        </SessionProvider>
      </I18nProvider>,
    ),
  );
  for (let round = 0; round < 50 && inBox('[data-testid="view-users"]')?.dataset.state !== 'ready'; round += 1)
    await act(async () => undefined);
  expect(inBox('[data-testid="users-subtitle"]')?.textContent).toBe('3334 online · 10000 total');
}

const choose = (view: 'cards' | 'table') => act(() => inBox(`[data-testid="users-view-${view}"]`)!.click());

const scrollTo = (top: number) => act(() => scrollElement(mount.box, top));

const row = (testId: string, id: string) => inBox(`[data-testid="${testId}"][data-user-id="${id}"]`);

const views = [
  { view: 'cards' as const, item: 'user-card', pitch: cardHeight + cardGap, perRow: 4 },
  { view: 'table' as const, item: 'user-row', pitch: tableRowHeight, perRow: 1 },
];

describe.each(views)('the users page as $view at 10,000 users', ({ view, item, pitch, perRow }) => {
  it('draws the users in view and a few either side, well within the node budget', async () => {
    await open();
    await choose(view);
    expect(shownIds(item)[0]).toBe('u0');
    expect(mount.box.getElementsByTagName('*').length).toBeLessThanOrEqual(3000);

    const rowsDown = 2000;
    await scrollTo(listOffset + rowsDown * pitch);
    const ids = shownIds(item);
    expect(ids).toContain(`u${rowsDown * perRow}`);
    expect(ids).not.toContain('u0');
    expect(mount.box.getElementsByTagName('*').length).toBeLessThanOrEqual(3000);
  });

  it('edits and dismisses a user scrolled to', async () => {
    await open();
    await choose(view);
    await scrollTo(listOffset + 1000 * pitch);
    const id = `u${1000 * perRow + 1}`;
    await act(() => row(item, id)!.querySelector<HTMLElement>('[data-testid="user-edit"]')!.click());
    await act(() => {
      const input = row(item, id)!.querySelector<HTMLInputElement>('[data-testid="user-edit-name"]')!;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, 'Renamed');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await act(async () => row(item, id)!.querySelector<HTMLElement>('[data-testid="user-save"]')!.click());
    expect(row(item, id)!.querySelector('[data-testid="user-name"]')!.textContent).toBe('Renamed');

    await act(() => row(item, id)!.querySelector<HTMLElement>('[data-testid="user-dismiss"]')!.click());
    expect(document.querySelector('[data-testid="confirm-dialog"]')!.textContent).toContain('"Renamed"');
    await act(async () => document.querySelector<HTMLElement>('[data-testid="confirm-dialog-confirm"]')!.click());
    expect(row(item, id)).toBeNull();
    expect(fake.calls.filter((call) => call.cmd === 'api_post').map((call) => [call.args.endpoint, call.args.body])).toEqual([
      ['/api/users/update', { id, display_name: 'Renamed', group_id: 'g1' }],
      ['/api/users/dismiss', { id, dismissed: true }],
    ]);
  });

  it('keeps the focused action, and the edit under way, through a long scroll', async () => {
    await open();
    await choose(view);
    await act(() => row(item, 'u2')!.querySelector<HTMLElement>('[data-testid="user-edit"]')!.click());
    const dismiss = row(item, 'u1')!.querySelector<HTMLElement>('[data-testid="user-dismiss"]')!;
    await act(() => dismiss.focus());
    await scrollTo(listOffset + 2000 * pitch);
    expect(document.activeElement).toBe(dismiss);
    expect(row(item, 'u1')).not.toBeNull();
    expect(row(item, 'u2')!.querySelector('[data-testid="user-edit-name"]')).not.toBeNull();
    expect(shownIds(item)).toContain(`u${2000 * perRow}`);
  });
});

describe('the users page at 10,000 users', () => {
  it('searches and sorts the whole list', async () => {
    await open();
    await choose('table');
    await act(() => {
      const input = inBox('[data-testid="users-search"]') as HTMLInputElement;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, '9999');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    });
    expect(shownIds('user-row')).toEqual(['u9999']);
    await act(() => inBox('[data-testid="users-search-clear"]')!.click());
    await act(() => inBox('[data-testid="users-sort-display_name"]')!.click());
    expect(shownIds('user-row')[0]).toBe('u9999');
  });

  it('opens again in the view chosen last', async () => {
    await open();
    await choose('table');
    act(() => mount.root.render(null));
    await open();
    expect(inBox('[data-testid="users-table"]')).not.toBeNull();
    await choose('cards');
    act(() => mount.root.render(null));
    await open();
    expect(inBox('[data-testid="users-table"]')).toBeNull();
    expect(shownIds('user-card')[0]).toBe('u0');
  });
});

// @vitest-environment jsdom
// The screenshots page against a fake bridge whose answers the test releases one by one:
// the grid does not wait for the users and groups, which name its cards when they come;
// no users means no rows; and the user picker finds users beyond the loaded list.
import { act } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, expect, test, vi } from 'vitest';
import { I18nProvider } from '../../../i18n';
import { searchDelayMs } from '../../../runtime/controls/searchQuery';
import { failWith, installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { answerUserPages } from '../../../runtime/testing/userPages';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { Screenshots } from './Screenshots';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const fake = installFakeBridge();
const mount = mountPointPerTest();

// A fixed local noon, so that the page's day is the one the endpoints below name.
const day = '2026-03-04';
const rowsOf = (filters = '') => `/api/screenshots?page=1&per_page=25${filters}&date_from=${day}&date_to=${day}`;
const usersList = '/api/users?per_page=500';
const groupsList = '/api/groups';
const shot = (id: string, userId: string) => ({
  id,
  user_id: userId,
  timestamp: `${day}T10:00:00.000Z`,
  app_name: 'Excel',
  window_title: '',
});
const page = { screenshots: [shot('s1', 'u1'), shot('s2', 'u2')], total: 2 };
const users = { users: [{ id: 'u1', display_name: 'Ann Lee', group_id: 'g1' }], total: 1 };

/** Answers that wait until the test releases them. */
function held() {
  const release = new Map<string, (answer: unknown) => void>();
  const hold = (endpoint: string) => fake.answers.set(endpoint, () => new Promise((resolve) => release.set(endpoint, resolve)));
  const answer = (endpoint: string, value: unknown) => act(async () => release.get(endpoint)!(value));
  return { hold, answer };
}

// Cards come into view as soon as they are watched; jsdom has no IntersectionObserver.
const savedObserver = globalThis.IntersectionObserver;
beforeAll(() => {
  globalThis.IntersectionObserver = class {
    constructor(private readonly report: IntersectionObserverCallback) {}
    observe(target: Element) {
      this.report([{ target, isIntersecting: true } as IntersectionObserverEntry], this as unknown as IntersectionObserver);
    }
    disconnect() {}
    unobserve() {}
  } as unknown as typeof IntersectionObserver;
});
afterAll(() => {
  globalThis.IntersectionObserver = savedObserver;
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
  vi.setSystemTime(new Date(2026, 2, 4, 12));
  fake.answers.clear();
  fake.calls.length = 0;
  fake.commands.set('api_get_image', (args: unknown) => `data:${String((args as { endpoint: string }).endpoint)}`);
});
afterEach(() => {
  vi.useRealTimers();
});

const inBox = (selector: string) => mount.box.querySelector<HTMLElement>(selector);
const texts = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)].map((element) => element.textContent);
const asked = () => fake.calls.filter((call) => call.cmd === 'api_get').map((call) => String(call.args.endpoint));
const imagesAsked = () => fake.calls.filter((call) => call.cmd === 'api_get_image').length;
const settle = () => act(async () => undefined);
const typeInto = (field: HTMLInputElement, text: string) =>
  act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });

async function open() {
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <Screenshots />
      </I18nProvider>,
    ),
  );
  await settle();
}

test('the rows are asked for first and shown before the users and groups answer, which then name the cards', async () => {
  const { hold, answer } = held();
  fake.answers.set(rowsOf(), page);
  hold(usersList);
  hold(groupsList);
  await open();
  expect(asked()).toEqual([rowsOf(), usersList, groupsList]);
  expect(inBox('[data-testid="view-screenshots"]')?.dataset.state).toBe('ready');
  expect(inBox('[data-testid="screenshots-count"]')?.textContent).toBe('2 of 2 screenshots');
  // No name yet, rather than "Unknown" for everyone.
  expect(texts('.screenshots-card__user')).toEqual(['', '']);
  expect(imagesAsked()).toBe(2);

  await answer(usersList, users);
  await answer(groupsList, [{ id: 'g1', name: 'Sales' }]);
  expect(texts('.screenshots-card__user')).toEqual(['Ann Lee', 'Unknown']);
  // The thumbnails stay: naming the cards is not a new list of rows.
  expect(imagesAsked()).toBe(2);
  expect(document.querySelectorAll('[data-testid="screenshot-thumbnail"]').length).toBe(2);
  expect(asked().filter((endpoint) => endpoint.startsWith('/api/screenshots'))).toEqual([rowsOf()]);
});

test('every user of a deployment larger than one page names its cards', async () => {
  fake.answers.set(rowsOf(), { screenshots: [shot('s1', 'u0'), shot('s2', 'u500'), shot('s3', 'u501')], total: 3 });
  answerUserPages(fake, 501);
  fake.answers.set(groupsList, []);
  await open();
  expect(texts('.screenshots-card__user')).toEqual(['User 0', 'User 500', 'Unknown']);
});

test.each([
  ['no users at all: no rows, and none asked for after a filter changes', { users: [], total: 0 }, [], '0 of 0 screenshots'],
  ['users that could not be read: the rows, each "Unknown"', failWith('API error 500'), ['Unknown', 'Unknown'], '2 of 2 screenshots'],
])('%s', async (_, usersAnswer, names, count) => {
  fake.answers.set(rowsOf(), page);
  fake.answers.set(rowsOf('&search=excel'), page);
  fake.answers.set(usersList, usersAnswer);
  fake.answers.set(groupsList, []);
  await open();
  expect(texts('.screenshots-card__user')).toEqual(names);
  expect(inBox('[data-testid="screenshots-count"]')?.textContent).toBe(count);
  expect(inBox('[data-testid="screenshots-empty"]') !== null).toBe(names.length === 0);

  await typeInto(inBox('[data-testid="screenshots-search"]') as HTMLInputElement, 'excel');
  await act(() => vi.advanceTimersByTimeAsync(searchDelayMs));
  expect(asked().includes(rowsOf('&search=excel'))).toBe(names.length > 0);
  expect(texts('.screenshots-card__user')).toEqual(names);
});

test('the user picker finds a user beyond the loaded list on the server, and that user names the cards', async () => {
  const zoe = { id: 'u9', display_name: 'Zoe Young', system_name: 'zyoung9', hostname: 'ENG-PC-00009', group_id: 'g1' };
  fake.answers.set(rowsOf(), page);
  fake.answers.set(usersList, users);
  fake.answers.set(groupsList, [{ id: 'g1', name: 'Sales' }]);
  fake.answers.set('/api/users?search=pc-00009&limit=50', { users: [zoe], total: 1 });
  fake.answers.set(rowsOf('&user_id=u9'), { screenshots: [shot('s9', 'u9')], total: 1 });
  await open();

  await act(async () => inBox('[data-testid="screenshots-user"]')!.click());
  await typeInto(document.querySelector<HTMLInputElement>('[data-testid="screenshots-user-search"]')!, ' pc-00009');
  expect(texts('[data-testid="screenshots-user-list"] [role="option"]')).toEqual([]);
  await act(() => vi.advanceTimersByTimeAsync(searchDelayMs));
  expect(texts('[data-testid="screenshots-user-list"] [role="option"]')).toEqual(['Zoe Young']);

  await act(async () => document.querySelector<HTMLElement>('[data-testid="screenshots-user-list"] [role="option"]')!.click());
  await settle();
  expect(asked().at(-1)).toBe(rowsOf('&user_id=u9'));
  expect(inBox('[data-testid="screenshots-user"]')?.textContent).toBe('Zoe Young');
  expect(texts('.screenshots-card__user')).toEqual(['Zoe Young']);
});

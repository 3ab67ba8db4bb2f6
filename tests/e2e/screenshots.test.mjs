// The screenshots page against the reference server, through a proxy that records what
// the program asks for: the count and real thumbnails, filters in the request, the viewer
// and its keys, a failed request that keeps the page as it was, and the user picker's
// search on the server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openProxiedConsole, serverGet } from './support/console.mjs';
import { query, waitForRequest } from './support/lists.mjs';
import {
  choose,
  click,
  css,
  keys,
  openPage,
  press,
  screenshot,
  type,
  waitForGone,
  waitForState,
  waitForTextToBe,
} from './support/screens.mjs';

const rowsRequest = (address) => address.startsWith('/api/screenshots?');
const cardIds = (program) =>
  program.execute(() => [...document.querySelectorAll('[data-testid="screenshot-card"]')].map((card) => card.dataset.id));
const viewerId = (program) => program.execute(() => document.querySelector('[data-testid="screenshot-viewer"]')?.dataset.id ?? null);
const waitForViewer = (program, id) =>
  program.waitFor((wanted) => document.querySelector('[data-testid="screenshot-viewer"]')?.dataset.id === wanted, { args: [id] });
const pressInViewer = (program, key) => press(program, 'viewer-close', key);

describe('screenshots', () => {
  let program, server, proxy, running;
  before(async () => {
    running = await openProxiedConsole();
    ({ program, server, proxy } = running);
    await openPage(program, 'screenshots');
  });
  after(() => running?.stop());

  test("shows the server's count for today and real thumbnails", async () => {
    const today = await program.execute(() => {
      const now = new Date();
      return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
    });
    const asked = await waitForRequest(proxy, rowsRequest);
    assert.deepEqual(query(asked), { page: '1', per_page: '25', date_from: today, date_to: today });
    const answer = await serverGet(program, asked);
    await waitForTextToBe(program, 'screenshots-count', `${answer.screenshots.length} of ${answer.total} screenshots`);
    if (answer.total > 0) {
      const size = await program.waitFor(() => {
        const image = document.querySelector('[data-testid="screenshot-thumbnail"]');
        return image?.complete && image.naturalWidth > 0 && [image.naturalWidth, image.naturalHeight];
      });
      assert.ok(size[0] > 0 && size[1] > 0);
    }
  });

  test('filters change the request the server receives', async () => {
    const [group] = await serverGet(program, '/api/groups');
    let from = proxy.requests.length;
    await click(program, 'screenshots-day');
    await click(program, css('[data-testid="screenshots-day-calendar"] .kx-link-button--muted'));
    const cleared = await waitForRequest(proxy, rowsRequest, from);
    assert.deepEqual(query(cleared), { page: '1', per_page: '25' });

    from = proxy.requests.length;
    await choose(program, 'screenshots-group', group.name);
    const grouped = await waitForRequest(proxy, rowsRequest, from);
    assert.deepEqual(query(grouped), { page: '1', per_page: '25', group_id: group.id });
    const answer = await serverGet(program, grouped);
    await waitForTextToBe(program, 'screenshots-count', `${answer.screenshots.length} of ${answer.total} screenshots`);
    assert.ok(answer.total > 25, 'a group has more than a page of screenshots over all days');
    await screenshot(program, 'screenshots-grid');
  });

  test('the viewer steps with the arrow keys, stops at the ends and closes with Escape', async () => {
    const ids = await cardIds(program);
    assert.equal(ids.length, 25);
    await click(program, css(`[data-testid="screenshot-card"][data-id="${ids[0]}"]`));
    await waitForViewer(program, ids[0]);
    await program.waitFor(() => {
      const image = document.querySelector('[data-testid="viewer-image"]');
      return image?.complete && image.naturalWidth > 0;
    });
    await pressInViewer(program, keys.left);
    await pressInViewer(program, keys.right);
    // The Right arrow is seen only after the Left one, which therefore did nothing.
    await waitForViewer(program, ids[1]);
    await pressInViewer(program, keys.left);
    await waitForViewer(program, ids[0]);
    await screenshot(program, 'screenshots-viewer');

    await click(program, 'viewer-close');
    await click(program, css(`[data-testid="screenshot-card"][data-id="${ids.at(-1)}"]`));
    await waitForViewer(program, ids.at(-1));
    assert.equal(await program.execute(() => document.querySelector('[data-testid="viewer-next"]').disabled), true);
    await pressInViewer(program, keys.right);
    await pressInViewer(program, keys.left);
    await waitForViewer(program, ids.at(-2));
    await pressInViewer(program, keys.escape);
    await waitForGone(program, 'screenshot-viewer');
    assert.equal(await viewerId(program), null);
  });

  test('a failed rows request keeps the cards on show', async () => {
    const before = await cardIds(program);
    await server.control('POST', '/faults/error500', { on: true });
    try {
      await click(program, 'screenshots-pager-next');
      await waitForState(program, 'screenshots', 'failed');
      assert.deepEqual(await cardIds(program), before);
    } finally {
      await server.control('POST', '/faults/error500', { on: false });
    }
  });

  test('the user picker asks the server for the typed text, and a user picked from its list filters the rows', async () => {
    const { users } = await serverGet(program, '/api/users?per_page=500');
    const user = users.find((candidate) => candidate.display_name && candidate.hostname);
    const from = proxy.requests.length;
    await click(program, 'screenshots-user');
    await type(program, 'screenshots-user-search', user.hostname.toLowerCase());
    const searched = await waitForRequest(proxy, (address) => address.startsWith('/api/users?search='), from);
    assert.deepEqual(query(searched), { search: user.hostname.toLowerCase(), limit: '50' });
    await program.waitFor(
      (wanted) => {
        const option = [...document.querySelectorAll('[data-testid="screenshots-user-list"] [role="option"]')].find(
          (node) => node.textContent === wanted,
        );
        option?.click();
        return option !== undefined;
      },
      { args: [user.display_name], what: `${user.display_name} among the users found` },
    );
    const chosen = await waitForRequest(proxy, (address) => rowsRequest(address) && query(address).user_id === user.id, from);
    assert.equal(query(chosen).page, '1');
    await waitForTextToBe(program, 'screenshots-user', user.display_name);
  });
});

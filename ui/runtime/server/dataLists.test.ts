import { describe, expect, test } from 'vitest';
import { fileTransfersEndpoint, readFileTransfer } from './fileTransfers';
import { keylogsEndpoint, readKeylog } from './keylogs';
import { readPage } from './read';
import { readScreenshot, screenshotsEndpoint, type ScreenshotQuery } from './screenshots';

const unfiltered: ScreenshotQuery = {
  page: 1,
  perPage: 25,
  userId: 'all',
  groupId: 'all',
  app: 'all',
  title: 'all',
  search: '',
  day: '2026-03-05',
};

describe('screenshots rows request', () => {
  test.each<[string, Partial<ScreenshotQuery>, string]>([
    ['today, nothing else', {}, 'page=1&per_page=25&date_from=2026-03-05&date_to=2026-03-05'],
    ['a cleared day removes both dates', { day: '' }, 'page=1&per_page=25'],
    [
      'every filter, in key order',
      { page: 3, perPage: 50, userId: 'u7', groupId: 'g2', app: 'Excel', title: 'Q1 & Q2', search: '  report ', day: '2026-03-01' },
      'page=3&per_page=50&user_id=u7&group_id=g2&app=Excel&title=Q1+%26+Q2&search=report&date_from=2026-03-01&date_to=2026-03-01',
    ],
    ['a blank search is not sent', { search: '   ' }, 'page=1&per_page=25&date_from=2026-03-05&date_to=2026-03-05'],
  ])('%s', (_, change, query) => {
    expect(screenshotsEndpoint({ ...unfiltered, ...change })).toBe(`/api/screenshots?${query}`);
  });
});

test.each([
  [{ page: 2, perPage: 25, userId: 'all', day: '', search: '' }, '/api/keylogs?page=2&per_page=25'],
  [
    { page: 1, perPage: 25, userId: 'u1', day: '2026-03-05', search: ' mail ' },
    '/api/keylogs?page=1&per_page=25&user_id=u1&date_from=2026-03-05&date_to=2026-03-05&search=mail',
  ],
])('keylogs request %#', (query, endpoint) => expect(keylogsEndpoint(query)).toBe(endpoint));

test.each([
  [{ page: 1, perPage: 25, action: 'all' }, '/api/filetransfers?page=1&per_page=25'],
  [{ page: 4, perPage: 25, action: 'usb_connect' }, '/api/filetransfers?page=4&per_page=25&action=usb_connect'],
])('file transfers request %#', (query, endpoint) => expect(fileTransfersEndpoint(query)).toBe(endpoint));

describe('pages', () => {
  test('a bare array is the page and its length the total', () => {
    const bare = Array.from({ length: 10 }, (_, index) => ({ id: index, text: 'x' }));
    expect(readPage(bare, 'keylogs', readKeylog).total).toBe(10);
    expect(readPage({ keylogs: bare, total: 26 }, 'keylogs', readKeylog).total).toBe(26);
  });

  test('odd members read as safe defaults', () => {
    expect(readScreenshot({ id: 5, storage_type: 'S3' })).toEqual({
      id: '5',
      userId: '',
      timestamp: '',
      appName: '',
      windowTitle: '',
      storage: 'local',
    });
    expect(readScreenshot({ id: 'a', storage_type: 's3' }).storage).toBe('s3');
    expect(readFileTransfer({ file_size: '12', blocked: 'true' })).toMatchObject({ fileSize: 0, blocked: false, action: '' });
  });
});

describe('stale answers', () => {
  test('a late answer of an older rows request never replaces the newer one', async () => {
    const { installFakeBridge } = await import('../testing/fakeBridge');
    const { createServerData } = await import('./serverData');
    const { loadKeylogs } = await import('./keylogs');
    const fake = installFakeBridge();
    const release: Record<string, () => void> = {};
    const answerFor = (text: string) => () =>
      new Promise((resolve) => (release[text] = () => resolve({ keylogs: [{ id: text, text }], total: 1 })));
    fake.answers.set('/api/keylogs?page=1&per_page=25&search=old', answerFor('old'));
    fake.answers.set('/api/keylogs?page=1&per_page=25&search=new', answerFor('new'));
    let search = 'old';
    const data = createServerData({
      load: () => loadKeylogs({ page: 1, perPage: 25, userId: 'all', day: '', search }),
      initial: { rows: [], total: 0 },
      onChange: () => undefined,
    });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    data.reload();
    await settle();
    search = 'new';
    data.reload();
    await settle();
    release.new();
    await settle();
    release.old();
    await settle();
    expect(data.snapshot().data.rows.map((row) => row.text)).toEqual(['new']);
  });
});

import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createNoticeStore, noticeLimits } from './notices';
import { NoticeHost } from './NoticeHost';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const texts = (store: ReturnType<typeof createNoticeStore>) => store.snapshot().map((notice) => notice.text);

describe('notice store', () => {
  it('keeps each notice for its lifetime, or until dismissed', () => {
    const store = createNoticeStore(5000);
    const changes = vi.fn();
    store.subscribe(changes);
    store.notify({ kind: 'success', text: 'Saved' });
    vi.advanceTimersByTime(1000);
    const second = store.notify({ kind: 'error', text: 'Failed' });
    store.dismiss(second);
    expect(texts(store)).toEqual(['Saved']);
    vi.advanceTimersByTime(3999);
    expect(texts(store)).toEqual(['Saved']);
    vi.advanceTimersByTime(1);
    expect(texts(store)).toEqual([]);
    expect(changes).toHaveBeenCalledTimes(4);
  });

  it('keeps a notice for its own lifetime when one is given', () => {
    const store = createNoticeStore(5000);
    store.notify({ kind: 'error', text: 'Download error: x', lifetimeMs: 6000 });
    vi.advanceTimersByTime(5999);
    expect(texts(store)).toEqual(['Download error: x']);
    vi.advanceTimersByTime(1);
    expect(texts(store)).toEqual([]);
  });

  it('lets the oldest give way when too many are shown', () => {
    const store = createNoticeStore();
    const all = Array.from({ length: noticeLimits.shown + 2 }, (_, i) => `n${i}`);
    all.forEach((text) => store.notify({ kind: 'info', text }));
    expect(texts(store)).toEqual(all.slice(2));
  });

  it('cuts long texts', () => {
    const store = createNoticeStore();
    store.notify({ kind: 'error', text: 'x'.repeat(10_000) });
    const [text] = texts(store);
    expect(text).toHaveLength(noticeLimits.textLength);
    expect(text.endsWith('…')).toBe(true);
  });
});

describe('NoticeHost', () => {
  it('draws nothing without notices, and errors as alerts', () => {
    const store = createNoticeStore();
    expect(renderToStaticMarkup(<NoticeHost store={store} />)).toBe('');
    store.notify({ kind: 'error', text: 'Failed' });
    store.notify({ kind: 'success', text: 'Saved' });
    const markup = renderToStaticMarkup(<NoticeHost store={store} />);
    expect(markup).toMatch(
      /role="alert" class="kx-notice kx-notice--error".*Failed.*role="status" class="kx-notice kx-notice--success".*Saved/,
    );
    expect(markup).toContain('data-no-drag');
  });
});

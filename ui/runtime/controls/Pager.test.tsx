import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { I18nProvider } from '../../i18n';
import { Pager, type PagerProps } from './Pager';

const render = (props: Partial<PagerProps>) =>
  renderToStaticMarkup(
    <I18nProvider initial="en">
      <Pager total={60} page={2} pageSize={25} onChange={() => {}} {...props} />
    </I18nProvider>,
  );

const testIds = (markup: string) => [...markup.matchAll(/data-testid="pager-(\w+)"/g)].map((match) => match[1]);

describe('Pager', () => {
  it('is absent while every row fits on one page', () => {
    expect(render({ total: 25 })).toBe('');
    expect(render({ total: 26 })).toContain('pager');
  });

  it('shows the range of the current page and marks its number', () => {
    const markup = render({});
    expect(markup).toContain('26–50 of 60');
    expect(markup).toMatch(/aria-current="page"[^>]*>2</);
  });

  it.each<[string, Partial<PagerProps>, string[]]>([
    ['with first and last', {}, ['first', 'previous', 'page', 'page', 'page', 'next', 'last']],
    ['without first and last', { edges: false }, ['previous', 'page', 'page', 'page', 'next']],
    ['with page sizes', { edges: false, pageSizes: [25, 50, 100] }, ['previous', 'page', 'page', 'page', 'next', 'size', 'size', 'size']],
  ])('%s', (_, props, buttons) => {
    const markup = render(props);
    expect(testIds(markup)).toEqual(buttons);
    expect(markup.includes('Per page:')).toBe(Boolean(props.pageSizes));
  });

  it('disables the steps past either end', () => {
    expect(render({ page: 1 })).toMatch(/disabled=""[^>]*data-testid="pager-first".*disabled=""[^>]*data-testid="pager-previous"/);
    expect(render({ page: 3 })).toMatch(/disabled=""[^>]*data-testid="pager-next".*disabled=""[^>]*data-testid="pager-last"/);
    expect(render({ page: 2 })).not.toContain('disabled');
  });
});

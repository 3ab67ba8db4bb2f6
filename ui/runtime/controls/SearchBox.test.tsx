import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { SearchBox } from './SearchBox';

describe('SearchBox', () => {
  it.each([
    ['', false],
    ['ann', true],
  ])('starting with %j shows the clear button: %s', (initialValue, clearable) => {
    const markup = renderToStaticMarkup(<SearchBox onSearch={() => {}} initialValue={initialValue} placeholder="Search..." />);
    expect(markup).toContain(`value="${initialValue}"`);
    expect(markup.includes('data-testid="search-clear"')).toBe(clearable);
  });
});

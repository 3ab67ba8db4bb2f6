// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderMarkdown, safeAddress } from './markdown';

const rendered = (text: string) => {
  const box = document.createElement('div');
  box.innerHTML = renderMarkdown(text);
  return box;
};

describe('model Markdown', () => {
  it('shows raw HTML such as a script element as text', () => {
    const box = rendered('Hi <script>alert(1)</script> <b onclick="x()">bold</b>');
    expect(box.querySelector('script, b')).toBeNull();
    expect(box.textContent).toContain('<script>alert(1)</script>');
  });

  it.each([
    ['javascript:alert(1)', ''],
    ['JavaScript:alert(1)', ''],
    ['data:text/html,x', ''],
    ['vbscript:x', ''],
    ['https://example.com/a', 'https://example.com/a'],
    ['mailto:a@example.com', 'mailto:a@example.com'],
    ['xmpp:a@example.com', 'xmpp:a@example.com'],
    ['ircs://irc.example.com', 'ircs://irc.example.com'],
    ['/relative/path', '/relative/path'],
  ])('link %s keeps %j', (address, kept) => {
    expect(safeAddress(address)).toBe(kept);
    const link = rendered(`[x](${address})`).querySelector('a');
    if (kept) expect(link?.getAttribute('href')).toBe(kept);
    else expect(link?.getAttribute('href') ?? '').toBe('');
  });

  // Browsers drop tabs and line breaks anywhere in an address and leading and trailing
  // control characters and spaces before they read its scheme.
  it.each([
    ['java\tscript:alert(1)'],
    ['java\nscript:alert(1)'],
    ['java\r\nscript:alert(1)'],
    ['  javascript:alert(1)'],
    ['\u0001javascript:alert(1)'],
    ['\u0000 \u001fjavascript:alert(1)'],
    [' \t\nJaVa\tScRiPt:alert(1)'],
    ['dat\na:text/html,x'],
  ])('refuses %j', (address) => expect(safeAddress(address)).toBe(''));

  it('empties an address whose scheme hides behind an entity', () => {
    expect(rendered('[x](&#x6a;avascript:alert(1))').querySelector('a')?.getAttribute('href') ?? '').toBe('');
  });

  it('shows an image as a link with its alt text and loads nothing', () => {
    const box = rendered('![salary of Ann](https://evil.example/x.png?d=secret) and <img src="https://evil.example/y.png">');
    expect(box.querySelector('img')).toBeNull();
    const link = box.querySelector('a.assistant-md-image');
    expect(link?.textContent).toBe('salary of Ann');
    expect(link?.getAttribute('href')).toBe('https://evil.example/x.png?d=secret');
  });

  it('renders tables, strikethrough, task lists and bare addresses', () => {
    const box = rendered('| Name | Apps |\n|---|---|\n| Ann | 5 |\n\n~~old~~\n\n- [x] done\n- [ ] open\n\nSee https://example.com');
    expect([...box.querySelectorAll('th')].map((cell) => cell.textContent)).toEqual(['Name', 'Apps']);
    expect([...box.querySelectorAll('td')].map((cell) => cell.textContent)).toEqual(['Ann', '5']);
    expect(box.querySelector('s')?.textContent).toBe('old');
    expect([...box.querySelectorAll('input[type=checkbox]')].map((input) => input.hasAttribute('checked'))).toEqual([true, false]);
    expect(box.querySelector('a[href="https://example.com"]')).not.toBeNull();
  });
});

import { describe, expect, it } from 'vitest';
import { escapeHtml, layoutHtml, pageBands, pdfFileName, pdfLimits } from './pdfLayout';

describe('pdfFileName', () => {
  it.each([
    ['Weekly: report', 'Weekly_report.pdf'],
    ['a  b:c', 'a_bc.pdf'],
    [' Sales / Q1 ', '_Sales_Q1_.pdf'],
    ['Звіт за тиждень', 'Звіт_за_тиждень.pdf'],
    ['Informe de España 2026', 'Informe_de_España_2026.pdf'],
    ['???', 'report.pdf'],
    ['', 'report.pdf'],
    ['keep_under-score', 'keep_under-score.pdf'],
  ])('%j gives %j', (title, expected) => {
    expect(pdfFileName(title)).toBe(expected);
  });
});

it('escapes the five markup characters', () => {
  expect(escapeHtml(`<b>"Tom" & 'Ann'</b>`)).toBe('&lt;b&gt;&quot;Tom&quot; &amp; &#39;Ann&#39;&lt;/b&gt;');
});

describe('layoutHtml', () => {
  const html = (sections: unknown[], title = 'T') => layoutHtml({ title, sections } as never, '1/2/2026');

  it('prints "<b>" literally in every field', () => {
    const out = layoutHtml(
      {
        title: '<b>t',
        subtitle: '<b>s',
        sections: [{ heading: '<b>h', paragraph: '<b>p', table: { headers: ['<b>x'], rows: [['<b>y']] } }],
      },
      '<b>',
    );
    expect(out).not.toContain('<b>');
    expect(out.match(/&lt;b&gt;/g)).toHaveLength(7);
  });

  it.each([
    ['headers and rows', { headers: ['a'], rows: [['1']] }, true],
    ['headers without rows', { headers: ['a'], rows: [] }, false],
    ['rows without headers', { headers: [], rows: [['1']] }, false],
    ['a table that is no table', { headers: 'a', rows: 5 }, false],
  ])('a table with %s is drawn: %s', (_, table, drawn) => {
    expect(html([{ table }]).includes('<table')).toBe(drawn);
  });

  it('an empty title prints "Report"; bad sections draw nothing', () => {
    expect(html([], '')).toContain('>Report</div>');
    expect(layoutHtml({ title: 'x', sections: 'nope' } as never, 'now')).toContain('Generated: now');
  });

  it('caps the rows drawn', () => {
    const rows = Array.from({ length: pdfLimits.rows + 5 }, (_, i) => [String(i)]);
    expect(html([{ table: { headers: ['n'], rows } }]).match(/<tr/g)).toHaveLength(pdfLimits.rows + 1);
  });
});

describe('pageBands', () => {
  // A capture of the 800-pixel layout at twice its size is 1600 pixels wide.
  it.each([
    [1600, 100, 2187, 1],
    [1600, 2187, 2187, 1],
    [1600, 2188, 2187, 2],
    [1600, 9000, 2187, 5],
    [1600, 0, 2187, 1],
  ])('%ix%i: %i rows a page, %i pages', (width, height, rows, pages) => {
    expect(pageBands(width, height)).toEqual({ rowsPerPage: rows, pages });
  });
});

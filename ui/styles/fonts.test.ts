// The interface face and the PDF reports' face: one bundled family whose faces
// together cover every letter the three languages write, so no line mixes faces.
import { describe, expect, it } from 'vitest';
import { en } from '../i18n/en';
import { es } from '../i18n/es';
import { uk } from '../i18n/uk';
import { layoutBoxStyle, layoutHtml } from '../runtime/pdf/pdfLayout';
import fontCss from './fonts/manrope/manrope.css?raw';
import themesCss from './themes.css?raw';

/** The code points the bundled faces cover, from their unicode-range lists. */
function covered(css: string, family: string): (codePoint: number) => boolean {
  const ranges: [number, number][] = [];
  for (const face of css.match(/@font-face\s*\{[^}]*\}/g) ?? []) {
    if (!face.includes(`font-family: '${family}'`)) continue;
    const list = /unicode-range:\s*([^;]+);/.exec(face)?.[1] ?? '';
    for (const part of list.split(',').map((item) => item.trim().replace(/^U\+/, ''))) {
      const [from, to = from] = part.split('-').map((hex) => parseInt(hex, 16));
      ranges.push([from, to]);
    }
  }
  return (codePoint) => ranges.some(([from, to]) => codePoint >= from && codePoint <= to);
}

const uiFamily = /--font-ui:\s*'([^']+)'/.exec(themesCss)?.[1];

describe('the interface face', () => {
  it('is the bundled family', () => {
    expect(uiFamily).toBe('Manrope');
    expect(fontCss).toMatch(/src: url\(\.\/manrope-cyrillic-wght-normal\.woff2\)/);
  });

  it.each([
    ['en', en],
    ['uk', uk],
    ['es', es],
  ] as const)('covers every letter of the %s texts', (_, dictionary) => {
    const inFace = covered(fontCss, uiFamily!);
    const letters = new Set([...Object.values(dictionary).join('')].filter((ch) => /\p{L}/u.test(ch)));
    expect([...letters].filter((ch) => !inFace(ch.codePointAt(0)!))).toEqual([]);
  });

  it('covers the Ukrainian letters outside Russian', () => {
    const inFace = covered(fontCss, uiFamily!);
    expect([...'ҐґЄєІіЇї'].filter((ch) => !inFace(ch.codePointAt(0)!))).toEqual([]);
  });

  it('is the face of the PDF reports, with no other named face to fall back to', () => {
    const html = `${layoutBoxStyle}${layoutHtml({ title: 'Звіт', sections: [{ heading: 'Розділ', paragraph: 'Текст' }] }, '2026-01-01 00:00')}`;
    const families = [...html.matchAll(/font-family:([^;]+);/g)].map((match) => match[1]);
    expect(families.length).toBeGreaterThan(0);
    for (const family of families) expect(family).toBe(`${uiFamily},sans-serif`);
  });
});

import { renderToStaticMarkup } from 'react-dom/server';
import { expect, it } from 'vitest';
import { I18nProvider } from '../../i18n';
import { DatePicker } from './DatePicker';

it.each([
  ['en', 'Jan 2, 2027'],
  ['es', '2 Ene 2027'],
  ['uk', '2 Січ 2027'],
] as const)('in %s the chosen date reads in the language’s own order: %s', (lang, shown) => {
  const markup = renderToStaticMarkup(
    <I18nProvider initial={lang}>
      <DatePicker value="2027-01-02" onChange={() => {}} />
    </I18nProvider>,
  );
  expect(markup).toContain(`<span class="kx-date__value">${shown}</span>`);
});

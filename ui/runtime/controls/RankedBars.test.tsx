import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { RankedBars, type RankedBar } from './RankedBars';

const apps: RankedBar[] = [
  { key: 'chrome', label: 'Chrome', value: 60, valueText: '2h 15m' },
  { key: 'slack', label: 'Slack', detail: 'slack.com', value: 30, valueText: '59m' },
  { key: 'code', label: 'Code', value: 10, valueText: '20m' },
];

describe('RankedBars', () => {
  it('ranks the first items up to the limit, each bar its share of the largest', () => {
    const markup = renderToStaticMarkup(<RankedBars items={apps} limit={2} empty="No data yet" />);
    expect([...markup.matchAll(/kx-ranked__rank">(\d+)</g)].map((match) => match[1])).toEqual(['1', '2']);
    expect(markup).not.toContain('Code');
    expect([...markup.matchAll(/width:(\d+)%/g)].map((match) => match[1])).toEqual(['100', '50']);
    expect(markup).toContain('slack.com');
  });

  it('measures against a given full value', () => {
    const markup = renderToStaticMarkup(<RankedBars items={apps} full={100} empty="No data yet" />);
    expect([...markup.matchAll(/width:(\d+)%/g)].map((match) => match[1])).toEqual(['60', '30', '10']);
  });

  it('shows the empty text without items', () => {
    expect(renderToStaticMarkup(<RankedBars items={[]} empty="No data yet" />)).toBe('<div class="kx-ranked__empty">No data yet</div>');
  });
});

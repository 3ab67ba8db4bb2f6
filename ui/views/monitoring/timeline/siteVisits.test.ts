import { expect, test } from 'vitest';
import { blockSites, visitSecond } from './siteVisits';

const visit = (host: string, timestamp: string, url = `https://${host}/${timestamp}`) => ({ host, url, timestamp });

test('visits inside the block, both ends included, merge by host with the first visit kept', () => {
  const sites = [
    visit('docs.example.com', '09:59:59'),
    visit('docs.example.com', '10:00:00'),
    visit('mail.example.com', '10:10:00'),
    visit('docs.example.com', '10:20:00'),
    visit('docs.example.com', '11:00:00'),
    visit('', '10:30:00', 'file:///report.pdf'),
    visit('late.example.com', '11:00:01'),
  ];
  expect(blockSites(sites, { start: 36000, end: 39600 })).toEqual([
    { name: 'docs.example.com', url: 'https://docs.example.com/10:00:00', timestamp: '10:00:00', count: 3 },
    { name: 'mail.example.com', url: 'https://mail.example.com/10:10:00', timestamp: '10:10:00', count: 1 },
    { name: 'file:///report.pdf', url: 'file:///report.pdf', timestamp: '10:30:00', count: 1 },
  ]);
});

test.each([
  ['10:00:05', 36005],
  ['10:00:05:99', 36005],
  ['10:00', null],
  ['', null],
  ['aa:00:00', null],
  ['-1:00:00', null],
])('the visit time %j reads as %j', (timestamp, second) => {
  expect(visitSecond(timestamp)).toBe(second);
});

test('a block without visits inside has no websites', () => {
  expect(blockSites([visit('a.example', '08:00')], { start: 0, end: 86400 })).toEqual([]);
});

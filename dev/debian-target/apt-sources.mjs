// The plain-HTTP package sources of this machine's own apt configuration
// (sources.list and sources.list.d/*.list, *.sources), read at run time so
// that the target uses the mirrors the host uses and nothing else.
//
//   node apt-sources.mjs deb822   prints them as one deb822 sources file
//   node apt-sources.mjs hosts    prints their host names, one a line
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

const aptDir = process.env.KORVANE_APT_DIR ?? '/etc/apt';
const maxFileBytes = 1 << 20;

function readText(file) {
  try {
    const text = readFileSync(file, 'utf8');
    return text.length <= maxFileBytes ? text : '';
  } catch {
    return '';
  }
}

// One-line form: "deb [options] URI SUITE COMPONENT...".
function oneLineSources(text) {
  const stanzas = [];
  for (const raw of text.split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    const fields = line
      .replace(/\[[^\]]*\]/, ' ')
      .trim()
      .split(/\s+/);
    if (fields[0] !== 'deb' || fields.length < 4) continue;
    stanzas.push({ uris: [fields[1]], suites: [fields[2]], components: fields.slice(3) });
  }
  return stanzas;
}

// deb822 form: blank-line separated stanzas of "Name: value" fields.
function deb822Sources(text) {
  const stanzas = [];
  for (const block of text.split(/\n\s*\n/)) {
    const fields = {};
    for (const raw of block.split('\n')) {
      if (raw.startsWith('#')) continue;
      const m = /^([A-Za-z-]+):\s*(.*)$/.exec(raw);
      if (m) fields[m[1].toLowerCase()] = m[2].trim();
    }
    if (!(fields.types ?? '').split(/\s+/).includes('deb') || fields.enabled === 'no') continue;
    const words = (name) => (fields[name] ?? '').split(/\s+/).filter(Boolean);
    if (words('uris').length && words('suites').length) {
      stanzas.push({ uris: words('uris'), suites: words('suites'), components: words('components') });
    }
  }
  return stanzas;
}

export function hostSources() {
  const stanzas = oneLineSources(readText(path.join(aptDir, 'sources.list')));
  const listDir = path.join(aptDir, 'sources.list.d');
  let names = [];
  try {
    names = readdirSync(listDir).sort();
  } catch {
    // No sources.list.d: sources.list alone names the mirrors.
  }
  for (const name of names) {
    const text = readText(path.join(listDir, name));
    if (name.endsWith('.list')) stanzas.push(...oneLineSources(text));
    else if (name.endsWith('.sources')) stanzas.push(...deb822Sources(text));
  }
  // Only plain HTTP: the target reaches them through a proxy that forwards GETs.
  return stanzas
    .map((s) => ({ ...s, uris: s.uris.filter((uri) => /^http:\/\/[A-Za-z0-9.-]+(:\d+)?\//.test(uri)) }))
    .filter((s) => s.uris.length);
}

export function mirrorHosts() {
  return [...new Set(hostSources().flatMap((s) => s.uris.map((uri) => new URL(uri).host)))];
}

function asDeb822(stanzas) {
  return stanzas
    .map((s) =>
      [
        'Types: deb',
        `URIs: ${s.uris.join(' ')}`,
        `Suites: ${s.suites.join(' ')}`,
        `Components: ${(s.components.length ? s.components : ['main']).join(' ')}`,
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg',
        '',
      ].join('\n'),
    )
    .join('\n');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const what = process.argv[2];
  const stanzas = hostSources();
  if (!stanzas.length) {
    console.error(`apt-sources: no plain-HTTP package source in ${aptDir}`);
    process.exit(1);
  }
  if (what === 'deb822') process.stdout.write(asDeb822(stanzas));
  else if (what === 'hosts') process.stdout.write(`${mirrorHosts().join('\n')}\n`);
  else {
    console.error('usage: node apt-sources.mjs deb822|hosts');
    process.exit(2);
  }
}

// What the end-to-end build compiles in (tests/e2e/test-build.cmake), read from
// that file so that the tests and the program cannot disagree.
import { readFileSync } from 'node:fs';
import path from 'node:path';

const cacheFile = path.resolve(import.meta.dirname, '../test-build.cmake');

function cached(name) {
  const match = new RegExp(`^set\\(${name} "([^"]*)"`, 'm').exec(readFileSync(cacheFile, 'utf8'));
  if (!match) throw new Error(`${cacheFile} sets no ${name}`);
  return match[1];
}

/** The release download folder, e.g. "https://127.0.0.1:47443/downloads/". */
export const releaseDownloadsBase = cached('KORVANE_RELEASE_DOWNLOADS_BASE');
/** The loopback port the local release site has to listen on. */
export const releaseSitePort = Number(new URL(releaseDownloadsBase).port);

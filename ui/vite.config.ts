import { readFileSync } from 'node:fs';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The program's version and build id are build settings of the native build, which
// passes them in the environment; a bare UI build reads the version from the same
// CMake project line, so it is written in one place only.
function projectVersion(): string {
  if (process.env.KORVANE_VERSION) return process.env.KORVANE_VERSION;
  const cmake = readFileSync(new URL('../CMakeLists.txt', import.meta.url), 'utf8');
  const match = /project\(\s*\S+\s+VERSION\s+([0-9][0-9A-Za-z.+-]*)/.exec(cmake);
  if (!match) throw new Error('no project VERSION in CMakeLists.txt');
  return match[1];
}

// The build is compiled into the native program and served from memory
// under its own scheme, so assets use relative paths.
export default defineConfig({
  base: './',
  plugins: [react()],
  define: {
    __KORVANE_VERSION__: JSON.stringify(projectVersion()),
    __KORVANE_BUILD_ID__: JSON.stringify(process.env.KORVANE_BUILD_ID || 'dev'),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**'],
    // Tests read these style sheets' text (colour values, font faces) with ?raw.
    css: { include: [/styles\/themes\.css/, /manrope\.css/] },
  },
});

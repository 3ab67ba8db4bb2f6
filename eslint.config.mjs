// ESLint for the console's UI, the reference server, the offline model and the
// end-to-end tests. The lint tools live in tools/lint with a TypeScript of
// their own (typescript-eslint parses with the classic compiler API, which the
// UI's TypeScript no longer ships) and are loaded from there.
import { createRequire } from 'node:module';

const require = createRequire(new URL('./tools/lint/package.json', import.meta.url));
const { defineConfig } = require('eslint/config');
const js = require('@eslint/js');
const globals = require('globals');
const reactHooks = require('eslint-plugin-react-hooks');
const tseslint = require('typescript-eslint');

export default defineConfig(
  {
    ignores: ['**/node_modules/', '**/dist/', 'build*/', 'tools/lint/'],
  },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['ui/**/*.{ts,tsx,js}'],
    plugins: { 'react-hooks': reactHooks },
    languageOptions: { globals: globals.browser },
    rules: {
      // The hook rules of React itself; the plugin's other rules check what React Compiler needs, which this UI does not use.
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    files: ['eslint.config.mjs', 'ui/vite.config.ts', 'dev/**/*.{ts,mjs,js}', 'tests/**/*.{mjs,js,ts}'],
    languageOptions: { globals: globals.node },
  },
  {
    // The end-to-end tests hand functions to WebDriver that run in the page.
    files: ['tests/e2e/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    // The reference server's tests read its JSON answers loosely and assert on their shape.
    files: ['dev/reference-server/test/**/*.ts'],
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
);

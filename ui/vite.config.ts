import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The build is compiled into the native program and served from memory
// under its own scheme, so assets use relative paths.
export default defineConfig({
  base: './',
  plugins: [react()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});

// A hello-world React page built like the console's UI (same Vite, React
// plugin and settings), from the UI's own packages. The output folder is
// given by HELLO_OUT.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const modules = path.resolve(import.meta.dirname, '../../../ui/node_modules');
const { default: react } = await import(pathToFileURL(path.join(modules, '@vitejs/plugin-react/dist/index.js')).href);

export default {
  root: import.meta.dirname,
  base: './',
  logLevel: 'error',
  plugins: [react()],
  resolve: {
    alias: { react: path.join(modules, 'react'), 'react-dom': path.join(modules, 'react-dom') },
  },
  build: { outDir: process.env.HELLO_OUT, emptyOutDir: true, assetsInlineLimit: 0 },
};

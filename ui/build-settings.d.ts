// Build settings that vite.config.ts writes into the bundle.
declare const __KORVANE_VERSION__: string;
declare const __KORVANE_BUILD_ID__: string;

// ESLint for the project's JavaScript: `npm run lint` (from web/) checks
// web/, tests/web/ and bench/ with ESLint's recommended rules, and Prettier
// (.prettierrc.json) checks their layout; `npm run format` lays them out.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    rules: {
      // An argument a callback is handed but does not need, and a caught error
      // that is not looked at, may go unnamed in use.
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
    },
  },
  // The site's scripts read the numbers they share with the programs from
  // shared-numbers.js, which the site's build writes (web/shared-numbers.mjs).
  {
    files: ['web/*.js'],
    languageOptions: { globals: { SHARED_NUMBERS: 'readonly' } },
  },
  // The page's modules, loaded by each program's page after the terminal
  // (Terminal); Node imports them for their tests.
  {
    files: ['web/page/*.js'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.browser, SHARED_NUMBERS: 'readonly', Terminal: 'readonly' },
    },
  },
  // The worker that runs a program; it loads the program's emscripten output,
  // which defines the runtime's names.
  {
    files: ['web/runner.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.worker, HEAPU8: 'readonly', FS: 'readonly', ENV: 'readonly' },
    },
  },
  // The site's service worker, to which the site's build gives its version
  // and its list of files (web/offline.mjs), and the pages' script that
  // registers it.
  {
    files: ['web/sw.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.serviceworker, VERSION: 'readonly', FILES: 'readonly' },
    },
  },
  {
    files: ['web/offline.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  // The site's build script, the tests and the benchmark run in Node.
  {
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node } },
  },
  // The tests and the benchmark also hand functions to the browser, which
  // runs them in a page.
  {
    files: ['tests/web/*.mjs', 'bench/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  // Only the project's own scripts: the dependencies and the build outputs are
  // not read. Nor is web/library.js, the imports of the WebAssembly builds:
  // emscripten runs its preprocessor (#if) over it before it is JavaScript.
  { ignores: ['**/node_modules/**', 'build*/**', '**/compat/**', 'web/library.js'] },
];

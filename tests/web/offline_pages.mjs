// The site's tests of the site offline: one visit of the index keeps the
// whole site (web/sw.js), and then, with the file server gone, each of the
// twelve pages runs its program as the native program runs it (its first
// case of cases.mjs), on either build; the same with the site in a folder
// below the server's own; and a new build of the site is taken up at the
// next visit. Each test has a server and a browser (a fresh profile) of its
// own, as it ends its server.
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, sep } from 'node:path';
import { Browse, Serve } from './browser.mjs';
import { CASES } from './cases.mjs';
import { PROGRAMS } from '../../web/programs.mjs';
import { WriteOffline } from '../../web/offline.mjs';

const RUNS = PROGRAMS.map((p) => CASES.find((testCase) => testCase.program === p.name));

// Every file in the folder, by its address relative to it.
function FolderFiles(site, folder = site) {
  const files = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) files.push(...FolderFiles(site, path));
    else files.push(relative(site, path).split(sep).join('/'));
  }
  return files.sort();
}

// The caches of the site at the page's folder: name and the files each
// holds, relative to the folder.
function SiteCaches(page) {
  return page.evaluate(async () => {
    const scope = new URL('./', location.href).href;
    const held = [];
    for (const name of await caches.keys()) {
      if (!name.startsWith(`recursions ${scope} `)) continue;
      const requests = await (await caches.open(name)).keys();
      held.push({
        version: name.slice(`recursions ${scope} `.length),
        files: requests.map((request) => request.url.slice(scope.length)).sort(),
      });
    }
    return held;
  });
}

// Waits until the page is served by the site's service worker with the
// cache of `version` (or, with none given, any) as the only one left.
async function Serving(page, version = null) {
  await page.waitForFunction(
    async (wanted) => {
      if (navigator.serviceWorker.controller === null) return false;
      const scope = new URL('./', location.href).href;
      const names = (await caches.keys()).filter((name) => name.startsWith(`recursions ${scope} `));
      return names.length === 1 && (wanted === null || names[0] === `recursions ${scope} ${wanted}`);
    },
    { timeout: 60000, polling: 100 },
    version,
  );
}

function Version(site) {
  return /^const VERSION = '([0-9a-f]+)';$/m.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1];
}

// One visit of the index at `base`: once its service worker serves it, the
// cache holds every file of the folder but sw.js, of the folder's version;
// and the page is an installable web app.
async function FirstVisit(browser, base, site, failures) {
  const page = await browser.Page();
  const start = Date.now();
  await page.goto(`${base}/index.html`);
  await Serving(page);
  const took = Date.now() - start;
  const held = await SiteCaches(page);
  // The web app: its manifest read without a fault, its scope the site's
  // folder, and nothing the browser misses to install it.
  const session = await page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  if (manifest.url !== `${base}/manifest.webmanifest` || manifest.errors.length > 0)
    failures.push(`the manifest ${JSON.stringify(manifest.url)}: ${JSON.stringify(manifest.errors)}`);
  if (manifest.parsed?.scope !== `${base}/`) failures.push(`the web app's scope: ${manifest.parsed?.scope}`);
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length > 0) failures.push(`not installable: ${JSON.stringify(installabilityErrors)}`);
  await page.close();
  const files = FolderFiles(site).filter((file) => file !== 'sw.js');
  if (held.length !== 1 || held[0].version !== Version(site))
    failures.push(`the caches after one visit: ${JSON.stringify(held.map((cache) => cache.version))}`);
  else if (JSON.stringify(held[0].files) !== JSON.stringify(files))
    failures.push(
      `the cache lacks ${files.filter((file) => !held[0].files.includes(file)).join(', ')}; holds ${held[0].files.length} of ${files.length}`,
    );
  return { took, files: files.length };
}

// Ends the file server, and waits until nothing answers at its address.
async function CutNetwork(server) {
  server.stop();
  for (let tries = 0; tries < 100; tries += 1) {
    try {
      await fetch(`${server.origin}/index.html`);
    } catch {
      return;
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`the file server at ${server.origin} still answers`);
}

export function OfflineControls({ NewPage, Type, Settle, Ended, RunNative, site }) {
  // The case's run on the page at `base`, as the native program runs it.
  async function RunOffline(browser, base, testCase, asyncify, failures) {
    const native = RunNative(testCase);
    const name = `${testCase.program}${asyncify ? ' (Asyncify build)' : ''}`;
    const page = await NewPage(browser, asyncify);
    try {
      const query = testCase.draws === undefined ? '' : `?draws=${encodeURIComponent(testCase.draws)}`;
      await page.goto(`${base}/${testCase.program}.html${query}`);
      for (const key of testCase.keys || []) {
        if ((await Settle(page, 60000)) === 'ended') {
          failures.push(`${name}: the run ended before the reply ${JSON.stringify(key)}`);
          return;
        }
        await Type(page, key);
      }
      const end = await Ended(page, 60000);
      const shown = await page.evaluate(() => ({
        written: window.recursions.written(),
        build: document.body.dataset.build,
        served: navigator.serviceWorker.controller !== null,
      }));
      if (Number(end.code) !== native.code || shown.written !== native.output)
        failures.push(
          `${name}: exit code ${end.code} (natively ${native.code}), wrote ${JSON.stringify(shown.written.slice(-160))}`,
        );
      const build = `${testCase.program}${asyncify ? '' : '-jspi'}`;
      if (shown.build !== build) failures.push(`${name}: ran the build ${shown.build}, not ${build}`);
      if (!shown.served) failures.push(`${name}: the page has no service worker`);
    } catch (e) {
      failures.push(`${name}: ${e.message}`);
    } finally {
      await page.close();
    }
  }

  // The site in `folder` (served at `path` below the server's address): one
  // visit of the index, the server ended, and every program run.
  async function Offline(folder, path, builds, failures) {
    const server = await Serve(folder);
    const base = `${server.origin}${path}`;
    const browser = await Browse(server.origin);
    try {
      const visit = await FirstVisit(browser, base, join(folder, ...path.split('/')), failures);
      console.log(`    the service worker served the index with ${visit.files} files cached after ${visit.took} ms`);
      await CutNetwork(server);
      for (const asyncify of builds)
        for (const testCase of RUNS) await RunOffline(browser, base, testCase, asyncify, failures);
      // The folder's own address is its index.
      const page = await browser.Page();
      await page.goto(`${base}/`);
      const programs = await page.evaluate(() => document.querySelectorAll('.programs a.name').length);
      if (programs !== PROGRAMS.length) failures.push(`offline, ${base}/ lists ${programs} programs`);
      await page.close();
      if (browser.foreign.length > 0) failures.push(`requests beyond the site: ${browser.foreign.join(', ')}`);
    } finally {
      await browser.close();
      server.stop();
    }
    return null;
  }

  return [
    [
      'offline: after one visit of the index, with the file server gone, the twelve pages run on either build',
      (browser, origin, failures) => Offline(site, '', [false, true], failures),
    ],
    [
      'offline: the site served from a folder below the server: one visit, the server gone, the twelve pages run',
      async (browser, origin, failures) => {
        const folder = mkdtempSync(join(tmpdir(), 'web-offline-'));
        try {
          mkdirSync(join(folder, 'some', 'path'), { recursive: true });
          cpSync(site, join(folder, 'some', 'path', 'site'), { recursive: true });
          return await Offline(folder, '/some/path/site', [false], failures);
        } finally {
          rmSync(folder, { recursive: true, force: true });
        }
      },
    ],
    [
      'offline: a new build of the site is taken up at the next visit, its old cache deleted, and then serves offline',
      async (browser, origin, failures) => {
        const folder = mkdtempSync(join(tmpdir(), 'web-offline-'));
        const copy = join(folder, 'site');
        cpSync(site, copy, { recursive: true });
        const server = await Serve(copy);
        const own = await Browse(server.origin);
        // (A line of the new build's own: the page's texts are its script's.)
        const heading = (page) =>
          page.evaluate(() => {
            const line = document.getElementById('new-build');
            return line === null ? 'no line of the new build' : line.textContent;
          });
        try {
          await FirstVisit(own, server.origin, copy, failures);
          const before = Version(copy);
          // The new build: a line more on the index.
          const index = join(copy, 'index.html');
          const page = readFileSync(index, 'utf8');
          if (!page.includes('</main>')) failures.push('the index has no </main>');
          writeFileSync(index, page.replace('</main>', '<p id="new-build">Recursions, again</p></main>'));
          WriteOffline(copy);
          const after = Version(copy);
          if (after === before) failures.push(`the new build has the old version ${before}`);
          // The next visit finds it and takes it up; the one after shows it.
          const next = await own.Page();
          await next.goto(`${server.origin}/index.html`);
          await Serving(next, after);
          await next.close();
          const again = await own.Page();
          await again.goto(`${server.origin}/index.html`);
          const shown = await heading(again);
          if (shown !== 'Recursions, again') failures.push(`the visit after the new build shows ${shown}`);
          const held = await SiteCaches(again);
          if (held.length !== 1 || held[0].version !== after)
            failures.push(`the caches after the new build: ${JSON.stringify(held.map((cache) => cache.version))}`);
          await again.close();
          // And it is the one kept offline.
          await CutNetwork(server);
          const offline = await own.Page();
          await offline.goto(`${server.origin}/index.html`);
          const kept = await heading(offline);
          if (kept !== 'Recursions, again') failures.push(`offline after the new build the index shows ${kept}`);
          await offline.close();
        } finally {
          await own.close();
          server.stop();
          rmSync(folder, { recursive: true, force: true });
        }
        return null;
      },
    ],
  ];
}

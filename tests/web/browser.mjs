// The site served by a plain static file server on 127.0.0.1, and Debian's
// Chromium, headless, driven by puppeteer-core: for the site's tests and its
// benchmark.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Serves the folder on a free port of 127.0.0.1.
export function Serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let said = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the file server ended with ${code}`)));
    server.stdout.on('data', (data) => {
      said += data;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ origin: `http://127.0.0.1:${port[1]}`, stop: () => server.kill() });
    });
  });
}

// Chromium with a profile of its own, with no network beyond the site; every
// request its pages and their workers make is noted.
// (`folder`: the site's own folder, whose files a page opened from the disk
// may load.)
export async function Browse(origin, folder = null) {
  const profile = mkdtempSync(join(tmpdir(), 'web-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: false,
    args,
    defaultViewport: { width: 1500, height: 900 },
  });
  const control = await browser.target().createCDPSession();
  const requests = [];
  const foreign = [];
  const note = (url) => {
    requests.push(url);
    const local = folder !== null && url.startsWith(`${pathToFileURL(folder).href}/`);
    if (!url.startsWith(`${origin}/`) && !url.startsWith('data:') && !url.startsWith('blob:') && !local)
      foreign.push(url);
  };
  // The pages' own requests and those of their workers.
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'worker') return;
    const session = await target.createCDPSession().catch(() => null);
    if (session === null) return;
    session.on('Network.requestWillBeSent', (event) => note(event.request.url));
    await session.send('Network.enable').catch(() => {});
  });
  return {
    // Each page in a window of its own, so that all of them are on view
    // and draw their frames (a tab behind another draws none).
    async Page() {
      const { targetId } = await control.send('Target.createTarget', { url: 'about:blank', newWindow: true });
      const page = await (await browser.waitForTarget((target) => target._targetId === targetId)).page();
      page.on('request', (request) => note(request.url()));
      page.on('pageerror', (error) => console.log(`    page error: ${error.message}`));
      return page;
    },
    requests: () => requests.length,
    foreign,
    // Lets the site's pages use what the permissions name (such as
    // 'clipboard-read').
    Grant: (site, permissions) => browser.defaultBrowserContext().overridePermissions(site, permissions),
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export function ForeignRequests(browser) {
  return browser.foreign;
}

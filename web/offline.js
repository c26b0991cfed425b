// Registers the site's service worker (sw.js, beside this script), which
// keeps the whole site for use with no network once one page of it has
// been opened. Its address and scope are relative: the site's folder,
// wherever it is served. A page opened from the disk (file://) has no
// service worker. (A classic script, in every page's head.)
'use strict';

if ('serviceWorker' in navigator && (location.protocol === 'http:' || location.protocol === 'https:')) {
  // Once the page has loaded, so that its own files come first.
  window.addEventListener('load', () => {
    // And at once a look at the server's sw.js, whose change is a new
    // build to take up. A browser that refuses (a page not from https or
    // this machine, or storage turned off) runs the page as it is, from the
    // network; with no network the look fails, and the cache serves on.
    navigator.serviceWorker
      .register('sw.js', { scope: './' })
      .then((registration) => registration.update())
      .catch(() => {});
  });
}

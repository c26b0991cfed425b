// The language of a page of the site (the index and every program's page):
// chosen as texts.js tells, shown in <html lang>, and switched with the
// page's own control (#lang), which keeps the choice for the pages and
// visits to come and changes the page's texts at once.
//
// The texts that the site's build writes into the page (build-site.mjs)
// carry their keys: data-say="key" for an element's text, data-say-attrs
// ("aria-label:key title:key") for its attributes, data-say-values (JSON)
// for the values of their placeholders ({program} is the page's program);
// data-say-capital starts the text with a capital letter.
import { ChosenLanguage, LANGUAGE_KEY, Pieces, Text } from './texts.js';

function Stored() {
  try {
    return window.localStorage.getItem(LANGUAGE_KEY);
  } catch {
    return null;
  }
}

// The language the page starts in.
export const PageLanguage = () => ChosenLanguage(window.location.search, Stored(), navigator.languages);

// A text into an element, its code (`...`) as <code>.
export function PutText(element, text) {
  const pieces = Pieces(text);
  if (pieces.length === 1) {
    if (element.textContent !== text) element.textContent = text;
    return;
  }
  element.replaceChildren(
    ...pieces.map(({ code, text: piece }) => {
      if (!code) return document.createTextNode(piece);
      const made = document.createElement('code');
      made.textContent = piece;
      return made;
    }),
  );
}

// The page's own texts in `lang`.
export function ShowTexts(lang) {
  document.documentElement.lang = lang;
  const program = document.body.dataset.program;
  const valuesOf = (element) => ({
    ...(program ? { program } : {}),
    ...(element.dataset.sayValues ? JSON.parse(element.dataset.sayValues) : {}),
  });
  for (const element of document.querySelectorAll('[data-say]')) {
    let text = Text(lang, element.dataset.say, valuesOf(element));
    if (element.dataset.sayCapital !== undefined) text = text[0].toUpperCase() + text.slice(1);
    PutText(element, text);
  }
  for (const element of document.querySelectorAll('[data-say-attrs]')) {
    const values = valuesOf(element);
    for (const pair of element.dataset.sayAttrs.split(' ')) {
      const [attribute, key] = pair.split(':');
      element.setAttribute(attribute, Text(lang, key, values));
    }
  }
  // On view now (build-site.mjs kept a page in Russian out of sight until now).
  delete document.documentElement.dataset.texts;
  // The glosses, the English of the program's texts, step aside in Russian.
  const gloss = document.getElementById('gloss');
  if (gloss !== null) gloss.hidden = lang === 'ru';
  // A language asked for in the address goes on to the site's other pages.
  if (new URLSearchParams(window.location.search).has('lang')) {
    for (const link of document.querySelectorAll('a[href$=".html"], a[href*=".html?"]')) {
      const url = new URL(link.getAttribute('href'), window.location.href);
      url.searchParams.set('lang', lang);
      link.setAttribute('href', `${url.pathname.split('/').pop()}${url.search}`);
    }
  }
}

// The switch (#lang, a <select>): shows `lang`; a choice made with it is
// kept, shown at once, and handed to `changed(lang)`. A language given in
// the address follows the choice there too, so that the page loaded again
// shows it.
export function LanguageSwitch(lang, changed) {
  const control = document.getElementById('lang');
  control.value = lang;
  control.addEventListener('change', () => {
    const chosen = control.value;
    try {
      window.localStorage.setItem(LANGUAGE_KEY, chosen);
    } catch {
      // No storage (a private window's limits): the choice holds on this page.
    }
    const url = new URL(window.location.href);
    if (url.searchParams.has('lang')) {
      url.searchParams.set('lang', chosen);
      window.history.replaceState(window.history.state, '', url.href);
    }
    ShowTexts(chosen);
    changed(chosen);
  });
}

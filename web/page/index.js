// The index of the site: its texts in the language chosen, and the switch.
import { LanguageSwitch, PageLanguage, ShowTexts } from './language.js';

const lang = PageLanguage();
ShowTexts(lang);
LanguageSwitch(lang, () => {});

// The programs of the site, read from the project's table (programs.json):
// each entry's name, face, one line on what it does (about) and, for a
// figure, its picture (file and caption).
import { readFileSync } from 'node:fs';

export const PROGRAMS = JSON.parse(readFileSync(new URL('../programs.json', import.meta.url), 'utf8')).programs;

// Every text of the site's own, in English and in Russian: the index, the
// program pages' headings, buttons, labels, status line, the Recursion
// panel, the tree of calls, going back, the keys' help and the file://
// message. (The programs speak Russian on their terminals themselves; the
// glosses beside a program's source are programs.json's.) The page's
// modules take them from here, and so does the site's build (build-site.mjs),
// which writes the pages in English.
//
// A text may hold placeholders, {name}, filled from the values given, a
// value "@key" standing for the text of that key; `...` in a text is code
// (build-site.mjs and language.js show it as <code>). A count's texts come in
// three forms, key.one, key.few and key.many (Russian: 1 активация, 2
// активации, 5 активаций); English has the same text for few and many.
//
// The language: ?lang=ru or ?lang=en in the address; else the one chosen
// with the page's switch (kept in localStorage under LANGUAGE_KEY); else
// Russian where the first of Russian and English among the browser's
// languages is Russian; else English.

import { Grouped } from './rules.js';

export const LANGUAGES = ['en', 'ru'];
export const LANGUAGE_KEY = 'recursions-lang';

// The language to show: from the address's query (`search`), the choice
// kept (`stored`, or null) and the browser's languages (navigator.languages).
// (It is also written into the file:// page's classic script as it is, so
// it uses nothing from outside.)
export function ChosenLanguage(search, stored, languages) {
  const known = ['en', 'ru'];
  const asked = new URLSearchParams(search).get('lang');
  if (asked !== null && known.includes(asked)) return asked;
  if (stored !== null && known.includes(stored)) return stored;
  for (const tag of languages || []) {
    const primary = String(tag).toLowerCase().split('-')[0];
    if (known.includes(primary)) return primary;
  }
  return 'en';
}

export const TEXTS = {
  en: {
    'lang.label': 'Language',
    'lang.en': 'English',
    'lang.ru': 'Русский',

    'index.title': 'Recursions',
    'index.intro':
      'Twelve small programs, each running one recursive algorithm for a person at the keyboard. They talk Russian, read the whole numbers typed in reply, show the result, and end. Pick one: it runs in this browser, in a terminal of its own.',
    'index.alt': '{program}: {caption}',
    'about.polygons':
      'asks for a level count and a vertex count and draws nested polygons, each through the midpoints of the sides of the one before',
    'about.circles':
      'asks for a level count and a radius and draws a circle with four smaller circles around it, four around each of those, and so on',
    'about.branches':
      'asks for a branch count and draws a star whose every branch grows a smaller star, five depths deep',
    'about.squares':
      'asks for a level count and draws nested squares, each through the midpoints of the sides of the one before',
    'about.knighttrip':
      'burns a few squares of a chessboard, places a king and a knight at random, and prints the first ride of the knight from its square through the king’s and back',
    'about.knighttour': 'prints every knight’s tour of the 5 × 5 board as it is found, then the count',
    'about.factorial': 'N!, in 32-bit arithmetic',
    'about.prime': 'whether N is prime, by trial division one divisor per nested call',
    'about.radix': 'the digits of N in a base from 2 to 16',
    'about.ackermann': 'the Ackermann function A(m, n)',
    'about.fibonacci': 'the N-th Fibonacci number, by the doubly recursive definition',
    'about.reverse': 'reads numbers until a 0 and writes them back in reverse order',
    'caption.polygons': '12 levels, 5 vertices',
    'caption.circles': '5 levels, first radius 60',
    'caption.branches': '7 branches',
    'caption.squares': '12 levels',

    'page.all': 'All twelve programs',
    'page.stop': 'Stop',
    'page.pause-drawing': 'Pause / go on',
    'page.one-more': 'One more',
    'page.slower': 'Slower',
    'page.faster': 'Faster',
    'page.again': 'Run again',
    'page.draws': 'Draws (as in `KNIGHTTRIP_DRAWS`; empty for a random board):',
    'page.terminal': 'the terminal of {program}',
    'page.screen': 'the graphics screen of {program}',
    'key.space': 'Space',
    'key.one-more': '. or Right arrow',
    'key.faster': '+ or =',
    'keys.panel':
      'Keys: P pauses and goes on, S steps, O goes over the call shown, U goes out of it, B goes back one event. Alone they act wherever the focus is but the terminal, a field or the picture; with Alt (Alt+S and so on) everywhere.',
    'keys.streams':
      'Type a reply and press Enter; Backspace erases. Ctrl-D at the start of a line ends the input; Ctrl-C is the break (twice ends a long computation at once).',
    'keys.screen':
      'Type a reply and press Enter (on the terminal or on the picture); Backspace erases a character, Esc the line, a line holds at most 126 characters. Ctrl-C or Ctrl+Pause is the break. On the picture while it is drawn: Space pauses and goes on, - slows the pace, + (or =) speeds it up, and while paused . (or Right arrow) draws one more line or circle. After a run-time error the picture stays until Enter or Esc.',
    unserved:
      'This page runs only when it is served over http: run make web-serve in the project (or any static file server in this folder) and open the address it gives.',

    'status.exit': 'The run ended with exit code {code}.',
    'status.stopped': 'The program stopped: {failure}.',
    'status.could-not': 'it could not run on',
    'status.held': 'Paused at a call: Step goes one event on, Go on runs on.',
    'status.error-enter': 'Stopped by a run-time error. Press Enter to end.',
    'status.enter': 'Press Enter to end.',
    'status.reply': 'Waiting for your reply: type it and press Enter.',
    'status.starting': 'Starting.',
    'status.full-speed': 'at full speed',
    'status.rate.one': 'at {n} call a second',
    'status.rate.few': 'at {n} calls a second',
    'status.rate.many': 'at {n} calls a second',
    'status.drawing-paused': 'Drawing, paused ({rate} when it goes on).',
    'status.drawing': 'Drawing {rate}.',
    'status.computing': 'Computing.',

    'progress.of': '{calls} of {total} drawn ({percent}%)',
    'progress.drawn': '{calls} drawn',
    'progress.complete': 'complete',
    'progress.stopped': 'stopped by a run-time error',
    'progress.enter': 'Enter ends',
    'progress.depth': 'depth {n}',
    'progress.paused': 'paused',
    'progress.rate': '{n} calls/s',
    'progress.keys-paused': 'Space go on, . one more, - slower, + faster',
    'progress.keys': 'Space pause, - slower, + faster',

    'panel.summary': 'Recursion',
    'panel.pause': 'Pause',
    'panel.go-on': 'Go on',
    'panel.step': 'Step',
    'panel.over': 'Over',
    'panel.out': 'Out',
    'panel.full-speed': 'Full speed.',
    'panel.rate.one': '{n} event a second.',
    'panel.rate.few': '{n} events a second.',
    'panel.rate.many': '{n} events a second.',
    'panel.numbers': 'Depth now {depth}, deepest so far {deepest}, activations so far {activations}.',
    'panel.entered': 'At: entered {label}',
    'panel.holds': 'At: holds {label}',
    'panel.returns': 'At: returns {label}',
    'panel.at': 'At: {event}',
    'panel.closed': 'Closed: the run goes on unwatched.',
    'panel.opened': 'Opened during a run: the panel watches from the next run.',
    'panel.stack': 'the activations open now, outermost first',
    'panel.fold': '… {n} more …',
    'panel.back': 'Back',
    'panel.event': 'Event',
    'timeline.at': '{k} of {n}',
    'timeline.going': 'Going back to event {k}…',
    'timeline.went': 'Went back to event {k} in {s} s.',
    'timeline.to': 'Go to event',
    'timeline.bad': 'Not an event of this run: type a whole number from 1 to {n}.',

    'picture.by-depth': 'Colour by depth',
    'picture.reading': 'Reading which call drew what…',
    'picture.lit':
      'Lit: what the activation entered at event {entry} (depth {depth}) and its calls draw, in yellow what they have drawn by now ({drawn} of {calls} drawing calls), in blue what is to come. Esc gives the picture back.',
    'picture.nothing': 'The activation entered at event {entry} draws nothing.',
    'picture.depths': 'Each depth in its own colour, as the rows of the tree of calls and of the overview.',
    'picture.full': 'The drawing is too large to tell which call drew what.',
    'picture.failed': 'Which call drew what cannot be told for this run.',
    'picture.unwatched': 'Which call drew what is told of a run the Recursion panel watches from its start.',
    'picture.hint': '{label}: depth {depth}, after event {event}',

    'tree.label': 'the tree of calls',
    'tree.none': 'No calls yet.',
    'tree.count.one': '{n} activation.',
    'tree.count.few': '{n} activations.',
    'tree.count.many': '{n} activations.',
    'tree.too-large':
      'The tree of calls is too large to draw: {count} activations so far, more than the {cap} it draws. The stack shows where the run stands.',
    'tree.open': '{label}, open',
    'tree.returned': '{label}, returned',

    'overview.title': 'Overview',
    'overview.label': 'the overview of the run',
    'overview.calls.one': '{n} call, {deep} deep',
    'overview.calls.few': '{n} calls, {deep} deep',
    'overview.calls.many': '{n} calls, {deep} deep',
    'overview.whole': 'Whole run',
    'overview.none': 'No calls yet.',
    'overview.help':
      'Each call is a box as wide as its events, the calls it made under it. Click a box (or choose it with the arrow keys and press Enter) to zoom into it; Esc shows the whole run.',
    'overview.zoomed': 'Zoomed into {label}: Whole run or Esc shows the whole run.',
    'overview.box': '{label}: depth {depth}, events {from} to {to}.',
    'overview.box-open': '{label}: depth {depth}, open since event {from}.',
    'overview.below': 'Its calls below, not drawn one by one, reach depth {deepest}.',
    'counts.title': 'Calls by arguments',
    'counts.none': 'No calls yet.',
    'counts.total.one': '{n} call, with {kinds} different argument values.',
    'counts.total.few': '{n} calls, with {kinds} different argument values.',
    'counts.total.many': '{n} calls, with {kinds} different argument values.',
    'counts.repeats.one': '{n} of them repeats a call made before.',
    'counts.repeats.few': '{n} of them repeat a call made before.',
    'counts.repeats.many': '{n} of them repeat a call made before.',
    'counts.cut': 'The table shows the {shown} values called most, of {kinds}.',
    'counts.others.one': '{n} call more, among too many different values, is not counted by its values.',
    'counts.others.few': '{n} calls more, among too many different values, are not counted by their values.',
    'counts.others.many': '{n} calls more, among too many different values, are not counted by their values.',
    'counts.by-value': 'Calls by argument values, most made first',
    'counts.call': 'Call',
    'counts.times': 'Times',
    'counts.by-depth': 'Calls by depth',
    'counts.depth': 'Depth',
    'counts.calls': 'Calls',
    'plot.title': 'Depth by event',
    'plot.label': 'the depth of the run by event',
    'plot.none': 'No calls yet.',
    'plot.about': 'Depth against event over {n} events, deepest {deepest}. Click or drag on it to go to an event.',
    'plot.at': 'Event {k} of {n}',
    'plot.live': '{n} events so far',
    'plot.event': 'Event {k}',

    'gloss.title': 'What it writes, in English',
    'gloss.writes': 'It writes',
    'gloss.english': 'In English',
    'source.title': 'The program',
    'source.about':
      'Its recursive routine, `{routine}`{where}, is marked at the left; while the run is paused, its header lights up at an entry and the lines where it returns at a return.',
    'source.where': ' (in `{path}`)',
    'note.knighttrip':
      "Its search leaves out every square from which the round trip can no longer be closed (before the king is reached, a square from which no two rides, sharing no square, lead to the king's square and from it back to the knight's; after, one from which no ride leads back), so it meets the same first trip as a search that tries every move, and it always ends at once, where that search can run for longer than anyone waits on a board with no trip.",
    'note.knighttour':
      "Unwatched, the search takes a faster way to the same tours in the same order (knights/quick_tours.cpp: no call onto a square already taken or onto the border, and no path on from one that strands a free square); watched, on this panel or in a trace, it is the plain search, and the calls shown are the knight's placements, 38,010,697 in a whole run, a call onto a square that is not free placing nothing and not shown.",
    'note.fibonacci':
      'Unwatched, the run takes a faster way to the same result (arithmetic/fibonacci/fast_fib.hpp): below a call whose whole computation fits the stack, the same recursion runs with no stack test and no reporting.',

    'page.share': 'Copy link',
    'page.share-title': 'Copies the address of the moment shown',
    'share.copied': 'Link copied.',
    'share.by-hand': 'Copy this link: {address}',
    'link.unknown': 'The link’s parameter “{name}” is not one this page takes: it is passed over.',
    'link.control': 'The link’s reply “{reply}” holds a control character ({code}): it is passed over.',
    'link.event': 'The link’s event “{value}” is not an event’s number (1, 2, …): it is passed over.',
    'link.clock': 'The link’s clock “{value}” is not a time in milliseconds: it is passed over.',
    'link.short': 'The run ended at event {last}, before the link’s event {event}.',
    'link.waits':
      'The run waits for a reply at event {last}, before the link’s event {event}, and the link has no more replies.',
    'index.lessons': 'ready runs of {program}',
    'trace.save': 'Save',
    'trace.text': 'the trace as text',
    'trace.json': 'the trace as Trace Event JSON (for Perfetto or speedscope)',
    'trace.svg': 'the tree of calls as SVG',
    'svg.title': '{program}: the tree of calls, {note}',
    'svg.calls.one': '{count} call',
    'svg.calls.few': '{count} calls',
    'svg.calls.many': '{count} calls',
    'svg.at': '{calls} just after event {event}',
    'svg.large': 'the first {count} calls, of more than the {cap} the tree draws',
    'lesson.polygons.1': 'three levels of squares',
    'lesson.polygons.2': 'five levels of hexagons',
    'lesson.circles.1': 'three levels of circles',
    'lesson.circles.2': 'ten levels: 1,398,101 circles',
    'lesson.branches.1': 'five branches',
    'lesson.branches.2': 'fourteen branches, the most it takes',
    'lesson.squares.1': 'four levels of squares',
    'lesson.squares.2': '396 levels: the run-time error',
    'lesson.knighttrip.1': 'a random board',
    'lesson.knighttrip.2': 'a board given by its draws',
    'lesson.knighttour.1': 'held at the first placement',
    'lesson.knighttour.2': 'every tour: 38,010,697 placements',
    'lesson.factorial.1': '5!, held at the deepest call',
    'lesson.factorial.2': '1587: beyond the nesting limit',
    'lesson.prime.1': 'is 97 prime?',
    'lesson.prime.2': '91 = 7 × 13, not prime',
    'lesson.radix.1': '255 in base 2',
    'lesson.radix.2': '255 in base 16',
    'lesson.ackermann.1': 'A(2, 3) = 9: 44 calls',
    'lesson.ackermann.2': 'A(3, 3) = 61: 2,432 calls',
    'lesson.fibonacci.1': 'the whole tree of Fib(6)',
    'lesson.fibonacci.2': 'Fib(10): Fib(2) computed 34 times',
    'lesson.fibonacci.3': "Fib(30)'s cost: 1,664,079 calls",
    'lesson.reverse.1': 'three numbers, read back to front',
    'lesson.reverse.2': 'held as the third call holds its number',
  },
  ru: {
    'lang.label': 'Язык',
    'lang.en': 'English',
    'lang.ru': 'Русский',

    'index.title': 'Рекурсии',
    'index.intro':
      'Двенадцать небольших программ, каждая выполняет один рекурсивный алгоритм для человека за клавиатурой. Они говорят по-русски, читают целые числа, введённые в ответ, показывают результат и завершаются. Выберите любую: она запустится в этом браузере, в собственном терминале.',
    'index.alt': '{program}: {caption}',
    'about.polygons':
      'спрашивает число уровней и число вершин и рисует вложенные многоугольники, каждый через середины сторон предыдущего',
    'about.circles':
      'спрашивает число уровней и радиус и рисует окружность с четырьмя окружностями поменьше вокруг неё, по четыре вокруг каждой из них и так далее',
    'about.branches':
      'спрашивает число ветвей и рисует звезду, на каждой ветви которой вырастает звезда поменьше, на пять уровней вглубь',
    'about.squares': 'спрашивает число уровней и рисует вложенные квадраты, каждый через середины сторон предыдущего',
    'about.knighttrip':
      'выжигает несколько клеток шахматной доски, ставит наугад короля и коня и печатает первый путь коня от его клетки через клетку короля и обратно',
    'about.knighttour': 'печатает каждый обход конём доски 5 × 5, как только найдёт его, а в конце — их число',
    'about.factorial': 'N! в 32-битной арифметике',
    'about.prime': 'простое ли N: перебор делителей, по одному делителю на вложенный вызов',
    'about.radix': 'цифры N в системе счисления с основанием от 2 до 16',
    'about.ackermann': 'функция Аккермана A(m, n)',
    'about.fibonacci': 'N-е число Фибоначчи по дважды рекурсивному определению',
    'about.reverse': 'читает числа до 0 и выводит их в обратном порядке',
    'caption.polygons': '12 уровней, 5 вершин',
    'caption.circles': '5 уровней, радиус первой окружности 60',
    'caption.branches': '7 ветвей',
    'caption.squares': '12 уровней',

    'page.all': 'Все двенадцать программ',
    'page.stop': 'Стоп',
    'page.pause-drawing': 'Пауза / дальше',
    'page.one-more': 'Ещё одну',
    'page.slower': 'Медленнее',
    'page.faster': 'Быстрее',
    'page.again': 'Запустить снова',
    'page.draws': 'Жребий (как в `KNIGHTTRIP_DRAWS`; пустое поле — случайная доска):',
    'page.terminal': 'терминал программы {program}',
    'page.screen': 'графический экран программы {program}',
    'key.space': 'Пробел',
    'key.one-more': '. или стрелка вправо',
    'key.faster': '+ или =',
    'keys.panel':
      'Клавиши: P — пауза и продолжение, S — шаг, O — обойти показанный вызов, U — выйти из него, B — на событие назад (латинские буквы, в любой раскладке). Без Alt они действуют, где бы ни был фокус, кроме терминала, поля ввода и рисунка; с Alt (Alt+S и так далее) — везде.',
    'keys.streams':
      'Введите ответ и нажмите Enter; Backspace стирает. Ctrl-D в начале строки завершает ввод; Ctrl-C — прерывание (второе сразу завершает долгое вычисление).',
    'keys.screen':
      'Введите ответ и нажмите Enter (в терминале или на рисунке); Backspace стирает символ, Esc — строку, в строке не больше 126 символов. Ctrl-C или Ctrl+Pause — прерывание. На рисунке, пока он рисуется: пробел ставит на паузу и продолжает, - замедляет, + (или =) ускоряет, а на паузе . (или стрелка вправо) рисует ещё одну линию или окружность. После ошибки выполнения рисунок остаётся до Enter или Esc.',
    unserved:
      'Эта страница работает, только когда её отдаёт сервер по http: выполните `make web-serve` в проекте (или запустите любой статический файловый сервер в этой папке) и откройте адрес, который он назовёт.',

    'status.exit': 'Выполнение завершилось с кодом выхода {code}.',
    'status.stopped': 'Программа остановлена: {failure}.',
    'status.could-not': 'она не смогла продолжить работу',
    'status.held': 'Пауза на вызове: «Шаг» — на одно событие дальше, «Дальше» — продолжить.',
    'status.error-enter': 'Остановлено ошибкой выполнения. Нажмите Enter, чтобы завершить.',
    'status.enter': 'Нажмите Enter, чтобы завершить.',
    'status.reply': 'Ждёт вашего ответа: введите его и нажмите Enter.',
    'status.starting': 'Запуск.',
    'status.full-speed': 'на полной скорости',
    'status.rate.one': 'со скоростью {n} вызов в секунду',
    'status.rate.few': 'со скоростью {n} вызова в секунду',
    'status.rate.many': 'со скоростью {n} вызовов в секунду',
    'status.drawing-paused': 'Рисование на паузе (продолжится {rate}).',
    'status.drawing': 'Рисует {rate}.',
    'status.computing': 'Вычисляет.',

    'progress.of': 'нарисовано {calls} из {total} ({percent}%)',
    'progress.drawn': 'нарисовано {calls}',
    'progress.complete': 'готово',
    'progress.stopped': 'остановлено ошибкой выполнения',
    'progress.enter': 'Enter завершает',
    'progress.depth': 'глубина {n}',
    'progress.paused': 'пауза',
    'progress.rate': '{n} выз./с',
    'progress.keys-paused': 'пробел — дальше, . — ещё одну, - — медленнее, + — быстрее',
    'progress.keys': 'пробел — пауза, - — медленнее, + — быстрее',

    'panel.summary': 'Рекурсия',
    'panel.pause': 'Пауза',
    'panel.go-on': 'Дальше',
    'panel.step': 'Шаг',
    'panel.over': 'Обойти',
    'panel.out': 'Выйти',
    'panel.full-speed': 'Полная скорость.',
    'panel.rate.one': '{n} событие в секунду.',
    'panel.rate.few': '{n} события в секунду.',
    'panel.rate.many': '{n} событий в секунду.',
    'panel.numbers': 'Глубина сейчас: {depth}, наибольшая: {deepest}, всего активаций: {activations}.',
    'panel.entered': 'Сейчас: вход в {label}',
    'panel.holds': 'Сейчас: значение в {label}',
    'panel.returns': 'Сейчас: возврат из {label}',
    'panel.at': 'Сейчас: {event}',
    'panel.closed': 'Закрыта: выполнение идёт без наблюдения.',
    'panel.opened': 'Открыта во время выполнения: панель наблюдает со следующего запуска.',
    'panel.stack': 'активации, открытые сейчас, начиная с внешней',
    'panel.fold': '… ещё {n} …',
    'panel.back': 'Назад',
    'panel.event': 'Событие',
    'timeline.at': '{k} из {n}',
    'timeline.going': 'Возврат к событию {k}…',
    'timeline.went': 'Возврат к событию {k} занял {s} с.',
    'timeline.to': 'Перейти к событию',
    'timeline.bad': 'Такого события в этом запуске нет: введите целое число от 1 до {n}.',

    'picture.by-depth': 'Цвет по глубине',
    'picture.reading': 'Читаю, какой вызов что нарисовал…',
    'picture.lit':
      'Подсвечено, что рисуют активация, вошедшая на событии {entry} (глубина {depth}), и её вызовы: жёлтым — что уже нарисовано ({drawn} из {calls} вызовов рисования), синим — что ещё будет. Esc возвращает рисунок.',
    'picture.nothing': 'Активация, вошедшая на событии {entry}, ничего не рисует.',
    'picture.depths': 'Каждая глубина своим цветом, как строки дерева вызовов и обзора.',
    'picture.full': 'Рисунок слишком велик, чтобы сказать, какой вызов что нарисовал.',
    'picture.failed': 'Для этого запуска нельзя сказать, какой вызов что нарисовал.',
    'picture.unwatched': 'Какой вызов что нарисовал, видно в запуске, за которым панель «Рекурсия» следит с начала.',
    'picture.hint': '{label}: глубина {depth}, после события {event}',

    'tree.label': 'дерево вызовов',
    'tree.none': 'Вызовов пока нет.',
    'tree.count.one': '{n} активация.',
    'tree.count.few': '{n} активации.',
    'tree.count.many': '{n} активаций.',
    'tree.too-large':
      'Дерево вызовов слишком велико, чтобы его нарисовать: активаций уже {count}, а рисуется не больше {cap}. Где стоит выполнение, показывает стек.',
    'tree.open': '{label}, открыт',
    'tree.returned': '{label}, завершён',

    'overview.title': 'Обзор',
    'overview.label': 'обзор выполнения',
    'overview.calls.one': '{n} вызов, глубина {deep}',
    'overview.calls.few': '{n} вызова, глубина {deep}',
    'overview.calls.many': '{n} вызовов, глубина {deep}',
    'overview.whole': 'Всё выполнение',
    'overview.none': 'Вызовов пока нет.',
    'overview.help':
      'Каждый вызов — прямоугольник шириной в его события, под ним — сделанные им вызовы. Щёлкните прямоугольник (или выберите его стрелками и нажмите Enter), чтобы увеличить его; Esc показывает всё выполнение.',
    'overview.zoomed': 'Увеличен {label}: «Всё выполнение» или Esc показывает всё выполнение.',
    'overview.box': '{label}: глубина {depth}, события с {from} по {to}.',
    'overview.box-open': '{label}: глубина {depth}, открыт с события {from}.',
    'overview.below': 'Его вызовы ниже, не нарисованные по одному, доходят до глубины {deepest}.',
    'counts.title': 'Вызовы по аргументам',
    'counts.none': 'Вызовов пока нет.',
    'counts.total.one': 'Вызовов: {n}, различных значений аргументов: {kinds}.',
    'counts.total.few': 'Вызовов: {n}, различных значений аргументов: {kinds}.',
    'counts.total.many': 'Вызовов: {n}, различных значений аргументов: {kinds}.',
    'counts.repeats.one': 'Из них повторяют уже сделанный вызов: {n}.',
    'counts.repeats.few': 'Из них повторяют уже сделанный вызов: {n}.',
    'counts.repeats.many': 'Из них повторяют уже сделанный вызов: {n}.',
    'counts.cut': 'В таблице — {shown} самых частых значений из {kinds}.',
    'counts.others.one': 'Ещё вызовов, не подсчитанных по значениям (слишком много разных): {n}.',
    'counts.others.few': 'Ещё вызовов, не подсчитанных по значениям (слишком много разных): {n}.',
    'counts.others.many': 'Ещё вызовов, не подсчитанных по значениям (слишком много разных): {n}.',
    'counts.by-value': 'Вызовы по значениям аргументов, самые частые сначала',
    'counts.call': 'Вызов',
    'counts.times': 'Раз',
    'counts.by-depth': 'Вызовы по глубине',
    'counts.depth': 'Глубина',
    'counts.calls': 'Вызовов',
    'plot.title': 'Глубина по событиям',
    'plot.label': 'глубина выполнения по событиям',
    'plot.none': 'Вызовов пока нет.',
    'plot.about':
      'Глубина по событиям, всего событий: {n}, наибольшая глубина: {deepest}. Щёлкните или проведите по графику, чтобы перейти к событию.',
    'plot.at': 'Событие {k} из {n}',
    'plot.live': 'Событий пока: {n}',
    'plot.event': 'Событие {k}',

    'gloss.title': 'Что она пишет, по-английски',
    'gloss.writes': 'Она пишет',
    'gloss.english': 'По-английски',
    'source.title': 'Программа',
    'source.about':
      'Её рекурсивная подпрограмма, `{routine}`{where}, отмечена слева; пока выполнение на паузе, её заголовок подсвечивается при входе, а строки, где она возвращается, — при возврате.',
    'source.where': ' (в `{path}`)',
    'note.knighttrip':
      'Поиск обходит каждую клетку, из которой круговой путь уже не замкнуть (пока король не достигнут — клетку, из которой нет двух путей без общих клеток к клетке короля и от неё обратно к клетке коня; после — клетку, из которой нет пути обратно), поэтому он находит тот же первый путь, что и поиск, перебирающий все ходы, и всегда заканчивается сразу, тогда как тот поиск на доске без пути может идти дольше, чем кто-нибудь станет ждать.',
    'note.knighttour':
      'Без наблюдения поиск идёт более быстрым путём к тем же обходам в том же порядке (`knights/quick_tours.cpp`: ни одного вызова на занятую клетку или на край, и дальше нет пути из клетки, которая оставляет свободную клетку отрезанной); под наблюдением, на этой панели или в трассировке, это простой поиск, и показанные вызовы — это ходы коня, 38 010 697 за весь запуск; вызов на несвободную клетку ничего не ставит и не показывается.',
    'note.fibonacci':
      'Без наблюдения выполнение идёт более быстрым путём к тому же результату (`arithmetic/fibonacci/fast_fib.hpp`): ниже вызова, всё вычисление которого умещается в стеке, та же рекурсия идёт без проверки стека и без отчётов.',

    'page.share': 'Копировать ссылку',
    'page.share-title': 'Копирует адрес показанного момента',
    'share.copied': 'Ссылка скопирована.',
    'share.by-hand': 'Скопируйте эту ссылку: {address}',
    'link.unknown': 'Параметр ссылки «{name}» эта страница не принимает: он пропущен.',
    'link.control': 'Ответ ссылки «{reply}» содержит управляющий символ ({code}): он пропущен.',
    'link.event': 'Событие ссылки «{value}» — не номер события (1, 2, …): оно пропущено.',
    'link.clock': 'Время ссылки «{value}» — не число миллисекунд: оно пропущено.',
    'link.short': 'Выполнение закончилось на событии {last}, раньше события ссылки {event}.',
    'link.waits':
      'Выполнение ждёт ответа на событии {last}, раньше события ссылки {event}, а других ответов у ссылки нет.',
    'index.lessons': 'готовые запуски {program}',
    'trace.save': 'Сохранить',
    'trace.text': 'трассировку текстом',
    'trace.json': 'трассировку в формате Trace Event JSON (для Perfetto или speedscope)',
    'trace.svg': 'дерево вызовов в SVG',
    'svg.title': '{program}: дерево вызовов, {note}',
    'svg.calls.one': '{count} вызов',
    'svg.calls.few': '{count} вызова',
    'svg.calls.many': '{count} вызовов',
    'svg.at': '{calls} сразу после события {event}',
    'svg.large': 'первые {count} вызовов из более чем {cap}, которые рисует дерево',
    'lesson.polygons.1': 'три уровня квадратов',
    'lesson.polygons.2': 'пять уровней шестиугольников',
    'lesson.circles.1': 'три уровня окружностей',
    'lesson.circles.2': 'десять уровней: 1 398 101 окружность',
    'lesson.branches.1': 'пять ветвей',
    'lesson.branches.2': 'четырнадцать ветвей, больше всего',
    'lesson.squares.1': 'четыре уровня квадратов',
    'lesson.squares.2': '396 уровней: ошибка времени выполнения',
    'lesson.knighttrip.1': 'случайная доска',
    'lesson.knighttrip.2': 'доска, заданная её жребием',
    'lesson.knighttour.1': 'на первой постановке коня',
    'lesson.knighttour.2': 'все обходы: 38 010 697 постановок',
    'lesson.factorial.1': '5!, на самом глубоком вызове',
    'lesson.factorial.2': '1587: за пределом вложенности',
    'lesson.prime.1': 'простое ли 97?',
    'lesson.prime.2': '91 = 7 × 13, составное',
    'lesson.radix.1': '255 в двоичной системе',
    'lesson.radix.2': '255 в системе с основанием 16',
    'lesson.ackermann.1': 'A(2, 3) = 9: 44 вызова',
    'lesson.ackermann.2': 'A(3, 3) = 61: 2 432 вызова',
    'lesson.fibonacci.1': 'всё дерево вызовов Fib(6)',
    'lesson.fibonacci.2': 'Fib(10): Fib(2) вычисляется 34 раза',
    'lesson.fibonacci.3': 'цена Fib(30): 1 664 079 вызовов',
    'lesson.reverse.1': 'три числа, прочитанные задом наперёд',
    'lesson.reverse.2': 'третий вызов прочитал своё число',
  },
};

// The text of `key` in `lang` with its placeholders filled; a value "@key"
// stands for that key's text, unless the values came from outside (the
// address's), `outside` true, when each is said as it is.
export function Text(lang, key, values = {}, outside = false) {
  const texts = TEXTS[lang] || TEXTS.en;
  const text = key in texts ? texts[key] : TEXTS.en[key];
  if (text === undefined) throw new Error(`no text ${key}`);
  return text.replace(/\{(\w+)\}/g, (whole, name) => {
    if (!(name in values)) return whole;
    const value = String(values[name]);
    return !outside && value.startsWith('@') ? Text(lang, value.slice(1), values) : value;
  });
}

// Which of a count's texts: one, few or many.
export function CountForm(lang, n) {
  if (lang === 'ru') {
    const last = n % 10;
    const lastTwo = n % 100;
    if (last === 1 && lastTwo !== 11) return 'one';
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return 'few';
    return 'many';
  }
  return n === 1 ? 'one' : 'many';
}

// The text of a count, `key`.one, .few or .many as `n` takes.
export const Counted = (lang, key, n, values = {}) => Text(lang, `${key}.${CountForm(lang, n)}`, values);

// A text split into its plain pieces and its code (`...`): [{code, text}].
export function Pieces(text) {
  return text.split('`').map((piece, i) => ({ code: i % 2 === 1, text: piece }));
}

// The event a run is held at, as the program words it ("entered Fib(n=3)",
// "holds EchoReversed() v=5", "returns Fib(n=1) = 1"), in `lang`.
export function EventLine(lang, event) {
  const space = event.indexOf(' ');
  const kind = event.slice(0, space);
  if (space > 0 && ['entered', 'holds', 'returns'].includes(kind))
    return Text(lang, `panel.${kind}`, { label: event.slice(space + 1) });
  return Text(lang, 'panel.at', { event });
}

// A row of the stack as the program words it, in `lang`: the row that
// stands for the middle ones folded, "… 1,234 more …", with its count
// grouped as `lang` groups numbers; an activation's label as it is.
export function StackRow(lang, row) {
  const fold = /^… ([\d,]+) more …$/.exec(row);
  if (fold === null || lang === 'en') return row;
  return Text(lang, 'panel.fold', { n: Grouped(Number(fold[1].replace(/,/g, '')), lang) });
}

// The progress line of a figure (the drawing window's title, as the program
// words it: "polygons: 12 of 40 drawn (30%), paused | Space go on, ...") in
// `lang`; a part not known stays as it is.
export function ProgressText(lang, text) {
  if (lang === 'en' || text === '') return text;
  const bar = text.indexOf(' | ');
  const head = bar < 0 ? text : text.slice(0, bar);
  const keys = bar < 0 ? null : text.slice(bar + 3);
  const colon = head.indexOf(': ');
  if (colon < 0) return text;
  const parts = head.slice(colon + 2).split(', ');
  const fixed = {
    complete: 'progress.complete',
    'stopped by a run-time error': 'progress.stopped',
    paused: 'progress.paused',
    'Enter ends': 'progress.enter',
    [TEXTS.en['progress.keys-paused']]: 'progress.keys-paused',
    [TEXTS.en['progress.keys']]: 'progress.keys',
  };
  const part = (said) => {
    let m = /^(\S+) of (\S+) drawn \((\d+)%\)$/.exec(said);
    if (m) return Text(lang, 'progress.of', { calls: m[1], total: m[2], percent: m[3] });
    if ((m = /^(\S+) drawn$/.exec(said))) return Text(lang, 'progress.drawn', { calls: m[1] });
    if ((m = /^depth (\d+)$/.exec(said))) return Text(lang, 'progress.depth', { n: m[1] });
    if ((m = /^(\d+) calls\/s$/.exec(said))) return Text(lang, 'progress.rate', { n: m[1] });
    return said in fixed ? Text(lang, fixed[said]) : said;
  };
  let shown = `${head.slice(0, colon)}: ${parts.map(part).join(', ')}`;
  if (keys !== null) shown += ` | ${part(keys)}`;
  return shown;
}

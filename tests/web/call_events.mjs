// Activation events as the programs report them, worked out here from the
// routines' own definitions, for the tests of the tree of calls: each with
// the activation's label just after it, written out here as the programs
// write their labels ("Fib(n=6)", "EchoReversed() v=5", "Fib(n=6) = 8").

const Label = (routine, args) => `${routine}(${args.map(([name, value]) => `${name}=${value}`).join(', ')})`;

// The events of Fib(n), Ackermann(m, n), EchoReversed over a list of
// numbers ending in 0 and squares' NestSquares; Fib's and Ackermann's lists
// also have the result.
export function FibEvents(n, events = []) {
  const label = Label('Fib', [['n', n]]);
  events.push({ type: 'enter', label });
  const result = n <= 2 ? 1 : FibEvents(n - 2, events).result + FibEvents(n - 1, events).result;
  events.push({ type: 'return', label: `${label} = ${result}` });
  return Object.assign(events, { result });
}

export function AckermannEvents(m, n, events = []) {
  const label = Label('Ackermann', [
    ['m', m],
    ['n', n],
  ]);
  events.push({ type: 'enter', label });
  let result;
  if (m === 0) result = n + 1;
  else if (n === 0) result = AckermannEvents(m - 1, 1, events).result;
  else result = AckermannEvents(m - 1, AckermannEvents(m, n - 1, events).result, events).result;
  events.push({ type: 'return', label: `${label} = ${result}` });
  return Object.assign(events, { result });
}

export function ReverseEvents(numbers, events = []) {
  const label = Label('EchoReversed', []);
  events.push({ type: 'enter', label });
  const [v, ...rest] = numbers;
  events.push({ type: 'hold', label: `${label} v=${v}` });
  if (v !== 0) ReverseEvents(rest, events);
  events.push({ type: 'return', label: `${label} v=${v}` });
  return events;
}

// NestSquares(x1, y1, ..., x4, y4, level): the square of the corners, and
// inside it the square of its sides' midpoints, down to level 0.
export function SquaresEvents(corners, level, events = []) {
  const names = ['x1', 'y1', 'x2', 'y2', 'x3', 'y3', 'x4', 'y4'];
  const label = Label('NestSquares', [...names.map((name, i) => [name, corners[i]]), ['level', level]]);
  events.push({ type: 'enter', label });
  if (level > 0) {
    const middle = (i) => Math.trunc((corners[i] + corners[(i + 2) % 8]) / 2);
    SquaresEvents(
      corners.map((_, i) => middle(i)),
      level - 1,
      events,
    );
  }
  events.push({ type: 'return', label });
  return events;
}

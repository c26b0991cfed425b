// Activation events as the programs report them, worked out here from the
// routines' own definitions, for the tests of the tree of calls.

// The events of Fib(n), Ackermann(m, n) and EchoReversed over a list of
// numbers ending in 0; Fib's and Ackermann's lists also have the result.
export function FibEvents(n, events = []) {
  events.push({ type: 'enter', routine: 'Fib', args: [['n', String(n)]] });
  const result = n <= 2 ? 1 : FibEvents(n - 2, events).result + FibEvents(n - 1, events).result;
  events.push({ type: 'return', result: String(result) });
  return Object.assign(events, { result });
}

export function AckermannEvents(m, n, events = []) {
  events.push({
    type: 'enter',
    routine: 'Ackermann',
    args: [
      ['m', String(m)],
      ['n', String(n)],
    ],
  });
  let result;
  if (m === 0) result = n + 1;
  else if (n === 0) result = AckermannEvents(m - 1, 1, events).result;
  else result = AckermannEvents(m - 1, AckermannEvents(m, n - 1, events).result, events).result;
  events.push({ type: 'return', result: String(result) });
  return Object.assign(events, { result });
}

export function ReverseEvents(numbers, events = []) {
  events.push({ type: 'enter', routine: 'EchoReversed', args: [] });
  const [v, ...rest] = numbers;
  events.push({ type: 'hold', name: 'v', value: String(v) });
  if (v !== 0) ReverseEvents(rest, events);
  events.push({ type: 'return' });
  return events;
}

// The twelve programs of the site: their pages, faces and one line on each.
export const PROGRAMS = [
  { name: 'polygons', face: 'screen', picture: 'polygons.png', about: 'asks for a level count and a vertex count and draws nested polygons, each through the midpoints of the sides of the one before', pictureAbout: '12 levels, 5 vertices' },
  { name: 'circles', face: 'screen', picture: 'circles.png', about: 'asks for a level count and a radius and draws a circle with four smaller circles around it, four around each of those, and so on', pictureAbout: '5 levels, first radius 60' },
  { name: 'branches', face: 'screen', picture: 'branches.png', about: 'asks for a branch count and draws a star whose every branch grows a smaller star, five depths deep', pictureAbout: '7 branches' },
  { name: 'squares', face: 'screen', picture: 'squares.png', about: 'asks for a level count and draws nested squares, each through the midpoints of the sides of the one before', pictureAbout: '12 levels' },
  { name: 'knighttrip', face: 'streams', about: 'burns a few squares of a chessboard, places a king and a knight at random, and prints the first ride of the knight from its square through the king\u2019s and back' },
  { name: 'knighttour', face: 'streams', about: 'prints every knight\u2019s tour of the 5 \u00d7 5 board as it is found, then the count' },
  { name: 'factorial', face: 'streams', about: 'N!, in 32-bit arithmetic' },
  { name: 'prime', face: 'streams', about: 'whether N is prime, by trial division one divisor per nested call' },
  { name: 'radix', face: 'streams', about: 'the digits of N in a base from 2 to 16' },
  { name: 'ackermann', face: 'streams', about: 'the Ackermann function A(m, n)' },
  { name: 'fibonacci', face: 'streams', about: 'the N-th Fibonacci number, by the doubly recursive definition' },
  { name: 'reverse', face: 'streams', about: 'reads numbers until a 0 and writes them back in reverse order' },
];

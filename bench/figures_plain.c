/* circles and branches as plain C: the same recursions, the same 16-bit
 * coordinates and the same truncations, with the fixed angles' cosines and
 * sines worked out once, drawing with Bresenham's lines and midpoint circles
 * into a 640 x 480 byte array, each pixel tested against the screen's edges.
 * The yardstick for what the programs' drawing costs beside their recursion. */
#include "figures_plain.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define WIDTH 640
#define HEIGHT 480

static unsigned char screen[HEIGHT][WIDTH];

static void plot(int x, int y) {
  if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) screen[y][x] = 15;
}

static void line(int x1, int y1, int x2, int y2) {
  const int dx = abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

static void circle(int cx, int cy, int r) {
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    plot(cx + x, cy + y);
    plot(cx + y, cy + x);
    plot(cx - y, cy + x);
    plot(cx - x, cy + y);
    plot(cx - x, cy - y);
    plot(cx - y, cy - x);
    plot(cx + y, cy - x);
    plot(cx + x, cy - y);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

/* Truncated toward zero, the low 16 bits kept. */
static int16_t trunc16(double v) { return (int16_t)(uint16_t)(uint32_t)(int32_t)v; }

/* circles */
static double child_cos[5], child_sin[5];

static void cluster(int16_t x, int16_t y, int16_t r, int16_t level) {
  if (level <= 0) return;
  circle(x, y, (uint16_t)r);
  const int16_t d = trunc16(r * 2.0);
  const int16_t child_r = trunc16(r * 0.3);
  for (int i = 1; i <= 4; ++i)
    cluster(trunc16(x + d * child_cos[i]), trunc16(y + d * child_sin[i]), child_r, (int16_t)(level - 1));
}

unsigned long plain_circles(int levels, int radius) {
  for (int i = 1; i <= 4; ++i) {
    child_cos[i] = cos(i * (M_PI / 2.0));
    child_sin[i] = sin(i * (M_PI / 2.0));
  }
  memset(screen, 0, sizeof screen);
  cluster(300, 200, (int16_t)radius, (int16_t)levels);
  return plain_lit();
}

/* branches */
static int branch_count;
static int16_t branch_length[6];
static double *branch_cos, *branch_sin;

static void branch(int16_t x, int16_t y, int depth) {
  if (depth <= 0) return;
  const double length = branch_length[depth];
  for (int i = 0; i < branch_count; ++i) {
    const int16_t nx = trunc16(x + length * branch_cos[i]);
    const int16_t ny = trunc16(y + length * branch_sin[i]);
    line(x, y, nx, ny);
    branch(nx, ny, depth - 1);
  }
}

unsigned long plain_branches(int n) {
  branch_count = n;
  branch_length[5] = 100;
  for (int k = 4; k >= 1; --k) branch_length[k] = trunc16(branch_length[k + 1] / 4.0);
  branch_cos = malloc(sizeof(double) * (size_t)(n > 0 ? n : 1));
  branch_sin = malloc(sizeof(double) * (size_t)(n > 0 ? n : 1));
  for (int i = 0; i < n; ++i) {
    const double a = (2.0 * M_PI / n) * i;
    branch_cos[i] = cos(a);
    branch_sin[i] = sin(a);
  }
  memset(screen, 0, sizeof screen);
  branch(320, 200, 5);
  free(branch_cos);
  free(branch_sin);
  return plain_lit();
}

unsigned long plain_lit(void) {
  unsigned long lit = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) lit += screen[y][x] != 0;
  return lit;
}

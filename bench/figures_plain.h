/* circles and branches as plain C (figures_plain.c). Each draws the whole
 * figure into a cleared 640 x 480 byte array and returns the number of lit
 * pixels. */
#ifndef FIGURES_PLAIN_H
#define FIGURES_PLAIN_H

#ifdef __cplusplus
extern "C" {
#endif

unsigned long plain_circles(int levels, int radius);
unsigned long plain_branches(int n);
unsigned long plain_lit(void);

#ifdef __cplusplus
}
#endif

#endif

/* The peer of the -c benchmarks: reads an exchange file's line elements
 * (records " x1 y1 x2 y2"), joins them into paths where exactly two ends
 * meet (the ends as written, to the bit), and buffers the paths with the
 * polygon library at one radius, round ends and joins, 8 segments a
 * quarter circle: a constant-width stroke as a polygon library draws it. It
 * prints the number of paths, the area and the number of vertices of the
 * result, so that no step can be left out.
 *
 *   buffer_peer [-each] [-geos-merge] [-v] RADIUS FILE
 *
 * -each buffers every path by itself (their polygons overlap but are not
 * merged, as penstroke outlines each chain by itself); without it the paths
 * are buffered together into one polygon. -geos-merge joins the lines with
 * the library's line merge instead of the peer's own (the same paths, more
 * time and memory). -v prints the time of each step on standard error.
 * Exit 2 for a usage or read error, 3 when the library fails (out of
 * memory under a limit). */
#define _POSIX_C_SOURCE 199309L
#include <geos_c.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static char library_message[1024];

static void on_library_error(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(library_message, sizeof library_message, format, args);
  va_end(args);
}

static double seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

static void fail(const char *step) {
  fprintf(stderr, "buffer_peer: %s failed: %s\n", step,
          library_message[0] ? library_message : "out of memory");
  exit(3);
}

static void *grow(void *block, size_t count, size_t size) {
  void *bigger = realloc(block, count * size);
  if (!bigger) fail("reading");
  return bigger;
}

/* The line elements: x1 y1 x2 y2 of each. */
typedef struct {
  double *v;
  size_t count, room;
} Lines;

/* The four numbers of a line element; false unless all four read, are
 * finite and make a line of some length. */
static int read_element(const char *p, double v[4]) {
  for (int i = 0; i < 4; ++i) {
    char *end;
    v[i] = strtod(p, &end);
    if (end == p || !isfinite(v[i])) return 0;
    p = end;
  }
  return v[0] != v[2] || v[1] != v[3];
}

static int read_lines(const char *path, Lines *lines) {
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  /* The host's records are at most 255 bytes; a longer one is read in
   * pieces, of which only the first may be taken for a line element. */
  char record[4096];
  int at_start = 1;
  while (fgets(record, sizeof record, f)) {
    const size_t n = strlen(record);
    double v[4];
    if (at_start && record[0] == ' ' && read_element(record, v)) {
      if (lines->count == lines->room) {
        lines->room = lines->room ? 2 * lines->room : 65536;
        lines->v = grow(lines->v, lines->room, 4 * sizeof(double));
      }
      memcpy(lines->v + 4 * lines->count++, v, sizeof v);
    }
    at_start = n > 0 && record[n - 1] == '\n';
  }
  const int ok = !ferror(f);
  fclose(f);
  return ok;
}

/* Paths: the points of each, one after the other. */
typedef struct {
  double *xy;         /* x y of every point */
  size_t *first;      /* a path's first point; first[count] is the end */
  size_t count, points;
} Paths;

static uint64_t bits_of(double value) {
  uint64_t u;
  if (value == 0) value = 0; /* -0 is the same point as 0 */
  memcpy(&u, &value, sizeof u);
  return u;
}

static uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

/* Joins the lines where exactly two ends meet, as a line merge does: every
 * end is given the number of its node (a hash of the ends' bits), then each
 * line not yet taken is extended forwards and backwards through nodes of
 * two ends. */
static void merge(const Lines *lines, Paths *paths) {
  const size_t ends = 2 * lines->count;
  size_t slots = 1;
  while (slots < 2 * ends) slots <<= 1;
  size_t *slot_end = malloc(slots * sizeof *slot_end); /* an end at the node, or SIZE_MAX */
  size_t *node = malloc((ends ? ends : 1) * sizeof *node);
  size_t *degree = calloc(ends ? ends : 1, sizeof *degree);
  size_t *start = calloc(ends + 1, sizeof *start);
  size_t *incident = malloc((ends ? ends : 1) * sizeof *incident);
  unsigned char *taken = calloc(lines->count ? lines->count : 1, 1);
  if (!slot_end || !node || !degree || !start || !incident || !taken) fail("merging");
  memset(slot_end, 0xff, slots * sizeof *slot_end);
  size_t nodes = 0;
  for (size_t e = 0; e < ends; ++e) {
    const double *p = lines->v + 4 * (e / 2) + 2 * (e % 2);
    size_t s = mix(bits_of(p[0]) * 31 + bits_of(p[1])) & (slots - 1);
    for (;; s = (s + 1) & (slots - 1)) {
      if (slot_end[s] == SIZE_MAX) {
        slot_end[s] = e;
        node[e] = nodes++;
        break;
      }
      const double *q = lines->v + 4 * (slot_end[s] / 2) + 2 * (slot_end[s] % 2);
      if (bits_of(q[0]) == bits_of(p[0]) && bits_of(q[1]) == bits_of(p[1])) {
        node[e] = node[slot_end[s]];
        break;
      }
    }
    ++degree[node[e]];
  }
  free(slot_end);
  for (size_t n = 0; n < nodes; ++n) start[n + 1] = start[n] + degree[n];
  memset(degree, 0, nodes * sizeof *degree);
  for (size_t e = 0; e < ends; ++e) incident[start[node[e]] + degree[node[e]]++] = e;

  paths->xy = malloc((2 * ends + 2) * sizeof(double));
  paths->first = malloc((lines->count + 1) * sizeof(size_t));
  size_t *order = malloc((ends ? ends : 1) * sizeof *order); /* the path's ends, in order */
  if (!paths->xy || !paths->first || !order) fail("merging");
  paths->count = paths->points = 0;
  for (size_t l = 0; l < lines->count; ++l) {
    if (taken[l]) continue;
    taken[l] = 1;
    /* Backwards from the line's first end, then forwards from its second:
     * each step leaves a node of two ends by the end that is not ours. */
    size_t back = 0, ahead = 0, *tail = order + ends / 2 + 1;
    for (int direction = 0; direction < 2; ++direction) {
      size_t e = 2 * l + (direction ? 1 : 0);
      for (;;) {
        const size_t n = node[e];
        if (start[n + 1] - start[n] != 2) break;
        const size_t other = incident[start[n]] == e ? incident[start[n] + 1] : incident[start[n]];
        if (taken[other / 2]) break;
        taken[other / 2] = 1;
        const size_t far = other ^ 1;
        if (direction) {
          tail[ahead++] = far;
        } else {
          order[ends / 2 - back++] = far;
        }
        e = far;
      }
    }
    /* The points: the backward ends reversed, the line, the forward ends. */
    paths->first[paths->count++] = paths->points;
    double *out = paths->xy + 2 * paths->points;
    for (size_t i = back; i > 0; --i) {
      const double *p = lines->v + 4 * (order[ends / 2 - i + 1] / 2) + 2 * (order[ends / 2 - i + 1] % 2);
      *out++ = p[0];
      *out++ = p[1];
    }
    memcpy(out, lines->v + 4 * l, 4 * sizeof(double));
    out += 4;
    for (size_t i = 0; i < ahead; ++i) {
      const double *p = lines->v + 4 * (tail[i] / 2) + 2 * (tail[i] % 2);
      *out++ = p[0];
      *out++ = p[1];
    }
    paths->points += back + 2 + ahead;
  }
  paths->first[paths->count] = paths->points;
  free(order);
  free(node);
  free(degree);
  free(start);
  free(incident);
  free(taken);
}

static GEOSGeometry *line_string(GEOSContextHandle_t ctx, const double *xy, size_t points) {
  GEOSCoordSequence *seq = GEOSCoordSeq_copyFromBuffer_r(ctx, xy, (unsigned)points, 0, 0);
  GEOSGeometry *g = seq ? GEOSGeom_createLineString_r(ctx, seq) : NULL;
  if (!g) fail("reading");
  return g;
}

/* The paths as the library's line strings, in one collection. */
static GEOSGeometry *own_paths(GEOSContextHandle_t ctx, const Lines *lines) {
  Paths paths;
  merge(lines, &paths);
  GEOSGeometry **parts = malloc((paths.count ? paths.count : 1) * sizeof *parts);
  if (!parts) fail("merging");
  for (size_t i = 0; i < paths.count; ++i)
    parts[i] = line_string(ctx, paths.xy + 2 * paths.first[i], paths.first[i + 1] - paths.first[i]);
  free(paths.xy);
  free(paths.first);
  GEOSGeometry *all = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, parts,
                                                  (unsigned)paths.count);
  free(parts);
  if (!all) fail("merging");
  return all;
}

static GEOSGeometry *library_paths(GEOSContextHandle_t ctx, const Lines *lines) {
  GEOSGeometry **parts = malloc((lines->count ? lines->count : 1) * sizeof *parts);
  if (!parts) fail("reading");
  for (size_t i = 0; i < lines->count; ++i) parts[i] = line_string(ctx, lines->v + 4 * i, 2);
  GEOSGeometry *all = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, parts,
                                                  (unsigned)lines->count);
  free(parts);
  if (!all) fail("reading");
  GEOSGeometry *paths = GEOSLineMerge_r(ctx, all);
  if (!paths) fail("merging");
  GEOSGeom_destroy_r(ctx, all);
  return paths;
}

int main(int argc, char **argv) {
  int each = 0, library_merge = 0, verbose = 0, arg = 1;
  for (; arg < argc && argv[arg][0] == '-' && (argv[arg][1] < '0' || argv[arg][1] > '9') &&
         argv[arg][1] != '.';
       ++arg) {
    if (strcmp(argv[arg], "-each") == 0) {
      each = 1;
    } else if (strcmp(argv[arg], "-geos-merge") == 0) {
      library_merge = 1;
    } else if (strcmp(argv[arg], "-v") == 0) {
      verbose = 1;
    } else {
      arg = argc;
    }
  }
  if (argc - arg != 2) {
    fprintf(stderr, "usage: buffer_peer [-each] [-geos-merge] [-v] RADIUS FILE\n");
    return 2;
  }
  const double radius = strtod(argv[arg], NULL);
  const double t0 = seconds();
  Lines lines = {NULL, 0, 0};
  if (!read_lines(argv[arg + 1], &lines)) {
    fprintf(stderr, "buffer_peer: cannot read %s\n", argv[arg + 1]);
    return 2;
  }
  const double t1 = seconds();

  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSContext_setErrorHandler_r(ctx, on_library_error);
  GEOSGeometry *paths = library_merge ? library_paths(ctx, &lines) : own_paths(ctx, &lines);
  free(lines.v);
  const double t2 = seconds();

  GEOSBufferParams *params = GEOSBufferParams_create_r(ctx);
  if (!params || !GEOSBufferParams_setEndCapStyle_r(ctx, params, GEOSBUF_CAP_ROUND) ||
      !GEOSBufferParams_setJoinStyle_r(ctx, params, GEOSBUF_JOIN_ROUND) ||
      !GEOSBufferParams_setQuadrantSegments_r(ctx, params, 8))
    fail("setting up");
  const int path_count = GEOSGetNumGeometries_r(ctx, paths);
  double area = 0;
  long vertices = 0;
  const int parts = each ? path_count : 1;
  for (int i = 0; i < parts; ++i) {
    const GEOSGeometry *path = each ? GEOSGetGeometryN_r(ctx, paths, i) : paths;
    GEOSGeometry *stroke = GEOSBufferWithParams_r(ctx, path, params, radius);
    if (!stroke) fail("buffering");
    double a = 0;
    if (!GEOSArea_r(ctx, stroke, &a)) fail("measuring");
    area += a;
    vertices += GEOSGetNumCoordinates_r(ctx, stroke);
    GEOSGeom_destroy_r(ctx, stroke);
  }
  const double t3 = seconds();
  printf("paths %d  area %.6f  vertices %ld\n", path_count, area, vertices);
  if (verbose)
    fprintf(stderr, "read %.3f s  merge %.3f s  buffer %.3f s\n", t1 - t0, t2 - t1, t3 - t2);
  GEOSBufferParams_destroy_r(ctx, params);
  GEOSGeom_destroy_r(ctx, paths);
  GEOS_finish_r(ctx);
  return 0;
}

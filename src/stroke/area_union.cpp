#include "stroke/area_union.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "stroke/grid_cell.h"
#include "stroke/outline.h"
#include "stroke/sleeve.h"
#include "stroke/trig.h"

namespace penstroke {

namespace {

// Where a union stands while its candidates are clipped one at a time: the
// pieces by grid cell, and the parts of the candidates that lie outside
// every other piece.
struct Box {
  double x0, y0, x1, y1;
};
struct Span {
  double lo, hi;
};
// A range of columns of a row, from the first to the last.
struct Span32 {
  std::int32_t from, to;
};
struct PieceGrid {
  double x0, y0, cell;
  long nx, ny;
  std::vector<int> start,
      pieces;  // the pieces of cell c: pieces[start[c]] to pieces[start[c + 1] - 1]
};
// A finer grid, each cell with a piece that holds all of it, or -1: where
// pieces overlap heavily, the piece to look at first for a candidate there.
struct HolderGrid {
  double x0, y0, cell;
  long nx, ny;
  std::vector<int> holder;
  std::vector<float> depth;  // how far the cell's middle lies inside its holder
};
struct UnionInProgress {
  const std::vector<Piece>* pieces;
  std::vector<Box> boxes;
  PieceGrid grid;
  HolderGrid holders;
  bool holders_built;  // the holder grid is made the first time it is wanted
  double scale;
  std::vector<int> stamp;     // by piece: the last candidate that looked at it
  int candidates;             // clipped so far
  std::vector<Span> removed;  // room for clipping one candidate
  std::vector<Stretch> kept;
  std::vector<Arc> arcs;
  int holder;  // the piece that held the last candidate wholly removed, or -1
  UnionStats* stats;
};

// Tolerances, as fractions of the drawing's scale (see kCoincident).
// Ends of consecutive edges this close are one point; a stretch shorter than
// this is no edge. Far below what the host shows, far above rounding.
constexpr double kJoin = 1e-9;
// An edge end with no other edge's start within kJoin is joined to the
// nearest start within this: rounding at a crossing of lines at a tiny angle.
constexpr double kJoinFar = 1e-6;

// Numbers at least this far from 0 that differ, differ by more than 1e-156
// (their unit in the last place): a length whose square does not underflow.
constexpr double kNoUnderflow = 1e-140;

// A circle that meets a line or another circle over less than this angle
// (radians) only touches it: where they touch by construction, rounding
// errors of 1e-16 open by their square root into crossings 1e-8 apart.
constexpr double kTouchAngle = 1e-6;

// About how many cells of the piece grid each piece fills, and the most
// cells a row or column has, per piece: small cells keep a candidate from
// the pieces that do not reach it, and each costs a place in the table.
constexpr double kCellsPerPiece = 16;

// Ends of an arc this far outside a disc, as a fraction of the larger
// radius and in tolerances, are clearly outside it: far beyond what
// rounding moves the angles where the circles cross, and beyond the
// tolerance within which the union takes them to touch.
constexpr double kClearOfDisc = 1e-6;
constexpr double kClearOfTouch = 1e4;

// The most cells of the holder grid, per piece: enough for a few cells in
// each piece where pieces are close, and a bounded table where they are far.
constexpr double kHolderCellsPerPiece = 4;

// The most parts a candidate is cut into for its search: a candidate is
// seldom longer than a few pieces.
constexpr double kMostParts = 64;

// The pieces listed in the cells of a part of a candidate past which the
// pieces holding cells along it are looked at first: where pieces pile up,
// one of them mostly holds the candidate whole, and where they do not (a
// smooth chain, whose pieces meet their neighbours only) the few in the
// cells cost less than the holders' look-ups.
constexpr int kCrowded = 48;

// A union of at most this many pieces lists them all in one cell: the
// grids would cost more than weighing a few pieces more.
constexpr std::size_t kFewPieces = 16;
// Its one cell, as wide as the drawing reaches, is never crowded: the
// holder grid, made from the piece grid's cells, is never wanted there.
static_assert(kFewPieces < static_cast<std::size_t>(kCrowded), "one cell is never crowded");

// A grid cell's least size: pieces that all lie on one point still need
// cells of some size to be divided by.
constexpr double kSmallestCell = 1e-300;

void grow(Box& b, Point p) {
  b.x0 = std::min(b.x0, p.x);
  b.y0 = std::min(b.y0, p.y);
  b.x1 = std::max(b.x1, p.x);
  b.y1 = std::max(b.y1, p.y);
}

Box arc_box(Point c, double r, Point from, Point to, double start, double sweep);

// The unit vectors at the quarter turns k pi/2, k = 0 to 3, that boxes of
// arcs reach out to: the same bits as unit(k * PAI / 2), worked out once.
const std::array<Point, 4>& quarter_units() {
  static const std::array<Point, 4> units{unit(0 * PAI / 2), unit(1 * PAI / 2), unit(2 * PAI / 2),
                                          unit(3 * PAI / 2)};
  return units;
}

Box box_of(const Piece& p) {
  if (p.n == -2) {
    const Sector& q = p.sector;
    // Both arcs end on the same two rays: their directions once for both.
    const Point from = unit(q.start), to = unit(q.start + q.sweep);
    Box b = arc_box(q.c, q.ro, from, to, q.start, q.sweep);
    const Box inner = arc_box(q.c, q.ri, from, to, q.start, q.sweep);
    grow(b, {inner.x0, inner.y0});
    grow(b, {inner.x1, inner.y1});
    return b;
  }
  if (p.n <= 0) {
    const Disc d = disc_of(p);
    return {d.c.x - d.r, d.c.y - d.r, d.c.x + d.r, d.c.y + d.r};
  }
  Box b{p.corners[0].x, p.corners[0].y, p.corners[0].x, p.corners[0].y};
  for (int i = 1; i < p.n; ++i) grow(b, p.corners[static_cast<std::size_t>(i)]);
  return b;
}

// Angle in [0, 2pi).
double turn(double a) {
  // Within a turn either way, the remainder is the angle itself.
  if (!(std::fabs(a) < kTwoPi)) a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a >= kTwoPi ? 0 : a;
}

// The box of an arc counter-clockwise from `start` by `sweep`, its ends
// c + r from and c + r to: its ends and its extreme points on the axes,
// where it passes them.
Box arc_box(Point c, double r, Point from, Point to, double start, double sweep) {
  const Point a = c + r * from;
  Box b{a.x, a.y, a.x, a.y};
  grow(b, c + r * to);
  const std::array<Point, 4>& quarter = quarter_units();
  for (int k = 0; k < 4; ++k) {
    const double at = k * PAI / 2;
    if (turn(at - start) <= sweep) grow(b, c + r * quarter[static_cast<std::size_t>(k)]);
  }
  return b;
}

Box box_of(const Edge& e) {
  Box b{e.a.x, e.a.y, e.a.x, e.a.y};
  grow(b, e.b);
  if (e.arc) {
    // The arc's extreme points on the axes, where it passes them.
    const std::array<Point, 4>& quarter = quarter_units();
    for (int k = 0; k < 4; ++k) {
      const double at = k * PAI / 2;
      if (turn(at - e.start) <= e.sweep) grow(b, e.c + e.r * quarter[static_cast<std::size_t>(k)]);
    }
  }
  return b;
}

bool overlap(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The box grown by d on every side.
Box grown(const Box& b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

// The corner after corner j of a polygon, round to the first: no division
// in the loops round a piece's sides.
std::size_t next_corner(const Piece& p, int j) {
  return j + 1 < p.n ? static_cast<std::size_t>(j + 1) : 0;
}

// A few intervals of angle, held without allocating: a circle is inside a
// convex polygon along at most one arc per side, one more where an arc
// wraps past the turn.
constexpr int kMaxSpans = 16;
struct Spans {
  Span s[kMaxSpans];
  int n = 0;
  Spans() = default;
  Spans(std::initializer_list<Span> spans) {
    for (const Span& x : spans) push_back(x);
  }
  void push_back(Span x) {
    if (n < kMaxSpans) s[n++] = x;
  }
  bool empty() const { return n == 0; }
  const Span* begin() const { return s; }
  const Span* end() const { return s + n; }
};

// Narrows [lo, hi] of a + t (b - a) to where it lies left of the side from
// `from` along `side`, of the piece `index`: false when the piece removes
// nothing of it (nothing is left, or the segment lies on the side and stays).
bool left_of_side(const Edge& e, Point from, Point side, int index, double eps, double& lo,
                  double& hi) {
  const double len = length(side);
  if (len == 0) return true;
  const double sa = cross(side, e.a - from) / len, sb = cross(side, e.b - from) / len;
  if (std::fabs(sa) <= eps && std::fabs(sb) <= eps) {
    // On this side of the piece: with the area on the same side, one of
    // the two stays, that of the lower owner; facing each other, neither.
    return !(dot(e.b - e.a, side) > 0 && e.owner < index);
  }
  if (sa == sb) return sa > 0;
  const double t = sa / (sa - sb);
  if (sb > sa) {
    lo = std::max(lo, t);
  } else {
    hi = std::min(hi, t);
  }
  return lo < hi;
}

// Where a + t (b - a), t in [0, 1], is inside a convex polygon.
Span segment_in_polygon(const Edge& e, const Piece& p, int index, double eps) {
  double lo = 0, hi = 1;
  for (int j = 0; j < p.n; ++j) {
    const Point from = p.corners[static_cast<std::size_t>(j)];
    const Point side = p.corners[next_corner(p, j)] - from;
    if (!left_of_side(e, from, side, index, eps, lo, hi)) return {0, 0};
  }
  return {lo, hi};
}

// Where the segment is inside a disc; a touch shorter than eps is none.
Span segment_in_disc(const Edge& e, const Disc& p, double eps) {
  const Point d = e.b - e.a, f = e.a - p.c;
  const double a = dot(d, d), b = dot(d, f), c = dot(f, f) - p.r * p.r;
  const double disc = b * b - a * c;
  if (!(disc > 0) || a == 0) return {0, 0};
  const double sq = std::sqrt(disc);
  if (2 * sq / std::sqrt(a) <= std::max(eps, 2 * kTouchAngle * p.r)) return {0, 0};
  return {std::max(0.0, (-b - sq) / a), std::min(1.0, (-b + sq) / a)};
}

// Where the segment is inside a disc cut by a line.
Span segment_in_cut_disc(const Edge& e, const CutDisc& p, int index, double eps) {
  Span in = segment_in_disc(e, {p.c, p.r}, eps);
  if (!(in.lo < in.hi)) return in;
  if (!left_of_side(e, p.from, p.to - p.from, index, eps, in.lo, in.hi)) return {0, 0};
  return in;
}

// Whether 2 r sin h <= eps, h = acos(kappa), |kappa| < 1, as trig::sin has
// it: sin h is sqrt((1 - kappa)(1 + kappa)) to far within `margin`, whose
// first term covers the roundings of the product and the root and whose
// second those of h and its sine, so that only a chord within the margin
// of eps needs the sine itself. The product grows with its factor, r >= 0.
bool chord_within(double h, double kappa, double r, double eps) {
  const double s = std::sqrt((1 - kappa) * (1 + kappa));
  const double margin = 1e-12 * s + 1e-14;
  if (r >= 0 && std::isfinite(r) && std::isfinite(s)) {
    if (2 * r * (s + margin) <= eps) return true;
    if (2 * r * (s - margin) > eps) return false;
  }
  return 2 * r * trig::sin(h) <= eps;
}

// The angles u, from the arc's start and in [0, 2pi), at which
// cos(start + u - beta) > kappa: nothing, everything or one interval,
// which may wrap past 2pi and so be two. `r` turns the tolerance from a
// length into the choice at a touch.
Spans cos_above(double start, double beta, double kappa, double r, double eps) {
  if (kappa >= 1) return {};
  if (kappa <= -1) return {{0, kTwoPi}};
  const double h = trig::acos(kappa);
  // The chord the two cut off: shorter than the tolerance, a touch.
  const bool short_chord = chord_within(h, kappa, r, eps);
  if (short_chord || h <= kTouchAngle) {
    if (kappa > 0) return {};
  }
  if (short_chord || PAI - h <= kTouchAngle) {
    if (kappa <= 0) return {{0, kTwoPi}};
  }
  const double from = turn(beta - h - start), to = from + 2 * h;
  if (to <= kTwoPi) return {{from, to}};
  return {{0, to - kTwoPi}, {from, kTwoPi}};
}

Spans intersect(const Spans& a, const Spans& b) {
  Spans out;
  for (const Span& x : a) {
    for (const Span& y : b) {
      const double lo = std::max(x.lo, y.lo), hi = std::min(x.hi, y.hi);
      if (lo < hi) out.push_back({lo, hi});
    }
  }
  return out;
}

// Where the arc lies left of the side from `from` along `side`.
Spans arc_left_of_side(const Edge& e, Point from, Point side, double eps) {
  const double len = length(side);
  if (len == 0) return {{0, kTwoPi}};
  const Point inward{-side.y / len, side.x / len};
  const double kappa = -cross(side, e.c - from) / len / e.r;
  return cos_above(e.start, direction(inward), kappa, e.r, eps);
}

Spans arc_in_polygon(const Edge& e, const Piece& p, double eps) {
  Spans in{{0, kTwoPi}};
  for (int j = 0; j < p.n && !in.empty(); ++j) {
    const Point from = p.corners[static_cast<std::size_t>(j)];
    const Point side = p.corners[next_corner(p, j)] - from;
    in = intersect(in, arc_left_of_side(e, from, side, eps));
  }
  return in;
}

Spans arc_in_disc(const Edge& e, const Disc& p, int index, double eps) {
  const Point to = p.c - e.c;
  const double d = length(to);
  if (d <= eps) {
    // The same circle: one of the two stays, that of the lower owner.
    if (std::fabs(e.r - p.r) <= eps) return e.owner < index ? Spans{} : Spans{{0, kTwoPi}};
    return e.r < p.r ? Spans{{0, kTwoPi}} : Spans{};
  }
  // An arc of less than a quarter turn that does not turn towards the
  // disc's centre between its ends is nearest the centre at one of them:
  // with both clearly outside, so is all of it, and no angle need be worked
  // out (most arcs of a smooth stroke lie so beside their neighbours' discs).
  const Point from_a = e.a - e.c, from_b = e.b - e.c;
  if (e.sweep < PAI / 2 && (cross(from_a, to) < 0 || cross(to, from_b) < 0)) {
    const double clear = p.r + kClearOfDisc * std::max(e.r, p.r) + kClearOfTouch * eps;
    if (dot(e.a - p.c, e.a - p.c) > clear * clear && dot(e.b - p.c, e.b - p.c) > clear * clear) {
      return {};
    }
  }
  const double kappa = (d * d + e.r * e.r - p.r * p.r) / (2 * d * e.r);
  return cos_above(e.start, direction(to), kappa, e.r, eps);
}

// Where the segment is inside a sector of a ring: inside its outer disc and
// its wedge, less what lies inside its inner disc (two spans at most).
Spans segment_in_sector(const Edge& e, const Sector& q, int index, double eps) {
  Span in = segment_in_disc(e, {q.c, q.ro}, eps);
  if (!(in.lo < in.hi)) return {};
  // The wedge: left of the ray at the start, right of the one at the end.
  if (!left_of_side(e, q.c, unit(q.start), index, eps, in.lo, in.hi)) return {};
  if (!left_of_side(e, q.c, -1.0 * unit(q.start + q.sweep), index, eps, in.lo, in.hi)) return {};
  const Span hole = segment_in_disc(e, {q.c, q.ri}, eps);
  if (!(hole.lo < hole.hi)) return {in};
  Spans out;
  if (in.lo < std::min(in.hi, hole.lo)) out.push_back({in.lo, std::min(in.hi, hole.lo)});
  if (std::max(in.lo, hole.hi) < in.hi) out.push_back({std::max(in.lo, hole.hi), in.hi});
  return out;
}

// Where the arc is inside the disc (c, r) that bounds a piece on the side
// `outside_of` says (the area outside the circle: a sector's inner side).
// On the same circle, with the area on the same side, the arc of the lower
// owner stays; with the areas facing, neither.
Spans arc_in_bounding_disc(const Edge& e, Point c, double r, bool outside_of, int index,
                           double eps) {
  if (length(c - e.c) <= eps && std::fabs(e.r - r) <= eps) {
    const bool same_side = e.clockwise == outside_of;
    // Spans inside the disc: for an inner side, what is inside is taken away.
    const bool removed = !same_side || e.owner > index;
    return removed != outside_of ? Spans{{0, kTwoPi}} : Spans{};
  }
  return arc_in_disc(e, {c, r}, index, eps);
}

// The complement of spans within [0, 2pi).
Spans outside(const Spans& in) {
  Spans sorted = in;
  std::sort(sorted.s, sorted.s + sorted.n, [](const Span& a, const Span& b) { return a.lo < b.lo; });
  Spans out;
  double from = 0;
  for (const Span& x : sorted) {
    if (x.lo > from) out.push_back({from, x.lo});
    from = std::max(from, x.hi);
  }
  if (from < kTwoPi) out.push_back({from, kTwoPi});
  return out;
}

// Where the arc lies left of the ray from c at angle `at` (at + pi/2 the
// direction into that side): arc_left_of_side for a side of unit length,
// its inward direction known.
Spans arc_left_of_ray(const Edge& e, Point c, double at, double eps) {
  const double kappa = -cross(unit(at), e.c - c) / e.r;
  return cos_above(e.start, at + PAI * 0.5, kappa, e.r, eps);
}

Spans arc_in_sector(const Edge& e, const Sector& q, int index, double eps) {
  Spans in = arc_in_bounding_disc(e, q.c, q.ro, false, index, eps);
  if (in.empty()) return in;
  in = intersect(in, arc_left_of_ray(e, q.c, q.start, eps));
  if (in.empty()) return in;
  // Right of the ray at the end: left of the one back along it.
  in = intersect(in, arc_left_of_ray(e, q.c, q.start + q.sweep + PAI, eps));
  if (in.empty()) return in;
  return intersect(in, outside(arc_in_bounding_disc(e, q.c, q.ri, true, index, eps)));
}

// The cell number of v cells in, between 0 and n - 1: the floor of v when
// it lies in range, which the conversion gives (it truncates), without a
// call for the floor.
long clamped_cell(double v, long n) {
  if (!(v >= 1)) return 0;
  if (v >= static_cast<double>(n - 1)) return n - 1;
  return static_cast<long>(v);
}

// A whole number of cells between lo and hi, from a count that far chains
// make huge or infinite: clamped before the conversion, which could not
// hold it. Not a number counts as lo, an empty range wherever it is used.
long cell_bound(double v, long lo, long hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<long>(v);
}

long column(const PieceGrid& g, double x) { return clamped_cell((x - g.x0) / g.cell, g.nx); }
long row(const PieceGrid& g, double y) { return clamped_cell((y - g.y0) / g.cell, g.ny); }

template <typename F>
void each_cell(const PieceGrid& g, const Box& b, F f) {
  for (long y = row(g, b.y0); y <= row(g, b.y1); ++y) {
    for (long x = column(g, b.x0); x <= column(g, b.x1); ++x) f(y * g.nx + x);
  }
}

// The cells of the grid a piece overlaps, row by row: f(row, first column,
// last column) for each row its box spans, the first past the last where
// the piece misses the row. The rows and columns at the grid's edges reach
// on past it.
template <typename F>
void each_row_of(const PieceGrid& g, const Piece& p, const Box& b, F f) {
  for (long y = row(g, b.y0); y <= row(g, b.y1); ++y) {
    const double ya = y == 0 ? -INFINITY : g.y0 + static_cast<double>(y) * g.cell;
    const double yb = y == g.ny - 1 ? INFINITY : g.y0 + static_cast<double>(y + 1) * g.cell;
    // Where the piece lies across the strip of the row.
    double lo = INFINITY, hi = -INFINITY;
    if (p.n == -2) {
      // A sector, by its box: it is seldom more than a few cells across.
      lo = b.x0;
      hi = b.x1;
    } else if (p.n <= 0) {
      const Disc d = disc_of(p);
      const double dy = d.c.y < ya ? ya - d.c.y : d.c.y > yb ? d.c.y - yb : 0;
      if (dy > d.r) {
        f(y, 1, 0);
        continue;
      }
      const double half = std::sqrt(d.r * d.r - dy * dy);
      lo = d.c.x - half;
      hi = d.c.x + half;
    } else {
      for (int i = 0; i < p.n; ++i) {
        const Point q = p.corners[static_cast<std::size_t>(i)];
        const Point r = p.corners[next_corner(p, i)];
        if (q.y >= ya && q.y <= yb) {
          lo = std::min(lo, q.x);
          hi = std::max(hi, q.x);
        }
        for (const double at : {ya, yb}) {
          if ((q.y < at) == (r.y < at) || !std::isfinite(at)) continue;
          const double x = q.x + (at - q.y) / (r.y - q.y) * (r.x - q.x);
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
      if (lo > hi) {
        f(y, 1, 0);
        continue;
      }
    }
    lo = std::max(lo, b.x0);
    hi = std::min(hi, b.x1);
    f(y, column(g, lo), column(g, hi));
  }
}

// Pieces by the grid cells their shapes overlap, for finding those near an
// edge. The cells are as small as lets each piece fill about
// kCellsPerPiece of them: a piece of area a and perimeter l fills some
// a / c^2 + l / c + 1 cells of size c.
PieceGrid grid_of(const std::vector<Piece>& pieces, const std::vector<Box>& boxes) {
  if (pieces.size() <= kFewPieces) {
    // One cell, as wide as any candidate: each is one part.
    PieceGrid g{0, 0, INFINITY, 1, 1, {0, static_cast<int>(pieces.size())}, {}};
    for (std::size_t k = 0; k < pieces.size(); ++k) g.pieces.push_back(static_cast<int>(k));
    return g;
  }
  Box all = boxes.front();
  double area = 0, around = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Box& b = boxes[k];
    grow(all, {b.x0, b.y0});
    grow(all, {b.x1, b.y1});
    const Piece& p = pieces[k];
    if (p.n == -2) {
      const Sector& q = p.sector;
      area += q.sweep * (q.ro * q.ro - q.ri * q.ri) / 2;
      around += q.sweep * (q.ro + q.ri) + 2 * (q.ro - q.ri);
      continue;
    }
    if (p.n <= 0) {
      const double r = disc_of(p).r;
      area += PAI * r * r;
      around += 2 * PAI * r;
      continue;
    }
    for (int j = 0; j < p.n; ++j) {
      const Point a = p.corners[static_cast<std::size_t>(j)];
      const Point c = p.corners[next_corner(p, j)];
      area += cross(a, c) / 2;
      around += length(c - a);
    }
  }
  const double w = all.x1 - all.x0, h = all.y1 - all.y0, n = static_cast<double>(boxes.size());
  // area x^2 + around x = (kCellsPerPiece - 1) n, for x = 1 / c.
  const double room = (kCellsPerPiece - 1) * n;
  const double x = area > 0 ? (std::sqrt(around * around + 4 * area * room) - around) / (2 * area)
                   : around > 0 ? room / around
                                : 0;
  const double cell = std::max({x > 0 ? 1 / x : 0.0, std::max(w, h) / (kCellsPerPiece * n),
                                kSmallestCell});
  PieceGrid g{all.x0, all.y0, cell, 0, 0, {}, {}};
  // Columns are counted in 32 bits.
  g.nx = std::max(1L, static_cast<long>(std::min({w / cell + 1, kCellsPerPiece * n + 1, 2147483647.0})));
  g.ny = std::max(1L, static_cast<long>(std::min(h / cell + 1, kCellsPerPiece * n + 1)));
  std::vector<int> count(static_cast<std::size_t>(g.nx * g.ny) + 1, 0);
  // Each piece's columns row by row, worked out once for the count and the
  // filling both, in the order of the pieces and their rows.
  std::vector<Span32> columns;
  columns.reserve(pieces.size() * 4);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    each_row_of(g, pieces[k], boxes[k], [&](long y, long x0, long x1) {
      columns.push_back({static_cast<std::int32_t>(x0), static_cast<std::int32_t>(x1)});
      for (long x = x0; x <= x1; ++x) ++count[static_cast<std::size_t>(y * g.nx + x) + 1];
    });
  }
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  g.start = count;
  g.pieces.resize(static_cast<std::size_t>(count.back()));
  std::size_t at = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const long y1 = row(g, boxes[k].y1);
    for (long y = row(g, boxes[k].y0); y <= y1; ++y, ++at) {
      for (long x = columns[at].from; x <= columns[at].to; ++x) {
        g.pieces[static_cast<std::size_t>(count[static_cast<std::size_t>(y * g.nx + x)]++)] =
            static_cast<int>(k);
      }
    }
  }
  return g;
}

// Cells of half a piece's typical inner radius, each given the piece that
// holds it whole with its middle the deepest inside, as far as the table's
// size allows: that piece holds the most round the cell.
HolderGrid holders_of(const std::vector<Piece>& pieces, const PieceGrid& g) {
  double inner = 0;
  for (const Piece& p : pieces) {
    if (p.n == -2) {
      inner += (p.sector.ro - p.sector.ri) / 2;
      continue;
    }
    if (p.n <= 0) {
      inner += disc_of(p).r;
      continue;
    }
    double area = 0, around = 0;
    for (int j = 0; j < p.n; ++j) {
      const Point a = p.corners[static_cast<std::size_t>(j)];
      const Point b = p.corners[next_corner(p, j)];
      area += cross(a, b) / 2;
      around += length(b - a);
    }
    if (around > 0) inner += 2 * area / around;
  }
  const double n = static_cast<double>(pieces.size());
  const double w = g.cell * static_cast<double>(g.nx), h = g.cell * static_cast<double>(g.ny);
  const double cell =
      std::max({inner / n / 2, std::sqrt(w * h / (kHolderCellsPerPiece * n)), kSmallestCell});
  HolderGrid t{g.x0, g.y0, cell, 0, 0, {}, {}};
  if (!(inner > 0)) return t;
  t.nx = std::max(1L, static_cast<long>(std::min(w / cell + 1, kHolderCellsPerPiece * n + 1)));
  t.ny = std::max(1L, static_cast<long>(std::min(h / cell + 1, kHolderCellsPerPiece * n + 1)));
  t.holder.assign(static_cast<std::size_t>(t.nx * t.ny), -1);
  t.depth.assign(t.holder.size(), 0);
  // The cells of row j between x = lo and x = hi, `inside` the depth of a point.
  const auto hold = [&](long j, double lo, double hi, int piece, auto inside) {
    const long from = cell_bound(std::ceil((lo - t.x0) / cell), 0, t.nx);
    const long to = cell_bound(std::floor((hi - t.x0) / cell), 0, t.nx);
    for (long i = from; i < to; ++i) {
      const std::size_t c = static_cast<std::size_t>(j * t.nx + i);
      const float d = static_cast<float>(inside(Point{t.x0 + (static_cast<double>(i) + 0.5) * cell,
                                                      t.y0 + (static_cast<double>(j) + 0.5) * cell}));
      if (t.holder[c] < 0 || d > t.depth[c]) {
        t.holder[c] = piece;
        t.depth[c] = d;
      }
    }
  };
  const auto rows = [&](double y0, double y1, auto each) {
    const long from = cell_bound(std::floor((y0 - t.y0) / cell), 0, t.ny);
    const long to = cell_bound(std::floor((y1 - t.y0) / cell), -1, t.ny - 1);
    for (long j = from; j <= to; ++j) each(j, t.y0 + static_cast<double>(j) * cell);
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    const int piece = static_cast<int>(k);
    // A cut disc holds cells on one side of its cut only, and a sector
    // those between two circles: left out.
    if (p.n < 0) continue;
    if (p.n == 0) {
      const Disc& d = p.disc;
      rows(d.c.y - d.r, d.c.y + d.r, [&](long j, double ya) {
        const double dy = std::max(std::fabs(ya - d.c.y), std::fabs(ya + cell - d.c.y));
        if (dy >= d.r) return;
        const double half = std::sqrt(d.r * d.r - dy * dy);
        hold(j, d.c.x - half, d.c.x + half, piece, [&](Point q) { return d.r - length(q - d.c); });
      });
      continue;
    }
    // A convex polygon holds a cell whose two sides across lie within it.
    const auto across = [&](double y, double& lo, double& hi) {
      lo = INFINITY;
      hi = -INFINITY;
      for (int i = 0; i < p.n; ++i) {
        const Point a = p.corners[static_cast<std::size_t>(i)];
        const Point b = p.corners[next_corner(p, i)];
        if ((a.y > y) == (b.y > y) || a.y == b.y) continue;
        const double x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    };
    const Box& b = box_of(p);
    rows(b.y0, b.y1, [&](long j, double ya) {
      double lo0, hi0, lo1, hi1;
      across(ya, lo0, hi0);
      across(ya + cell, lo1, hi1);
      hold(j, std::max(lo0, lo1), std::min(hi0, hi1), piece, [&](Point q) {
        double in = INFINITY;
        for (int i = 0; i < p.n; ++i) {
          const Point a = p.corners[static_cast<std::size_t>(i)];
          const Point side = p.corners[next_corner(p, i)] - a;
          const double len = length(side);
          if (len > 0) in = std::min(in, cross(side, q - a) / len);
        }
        return in;
      });
    });
  }
  return t;
}

int holder_at(const HolderGrid& t, Point p) {
  if (t.holder.empty()) return -1;
  // In range exactly when the floors are: the conversions then truncate to them.
  const double x = (p.x - t.x0) / t.cell, y = (p.y - t.y0) / t.cell;
  if (!(x >= 0 && y >= 0 && x < static_cast<double>(t.nx) && y < static_cast<double>(t.ny))) return -1;
  return t.holder[static_cast<std::size_t>(static_cast<long>(y) * t.nx + static_cast<long>(x))];
}

// Merges the spans removed from a stretch in place, in the order of their
// starts, as they are kept.
void merge(std::vector<Span>& removed) {
  std::sort(removed.begin(), removed.end(),
            [](const Span& a, const Span& b) { return a.lo < b.lo; });
  std::size_t n = 0;
  for (const Span& s : removed) {
    if (n > 0 && s.lo <= removed[n - 1].hi) {
      removed[n - 1].hi = std::max(removed[n - 1].hi, s.hi);
    } else {
      removed[n++] = s;
    }
  }
  removed.resize(n);
}

// Whether merged spans cover all of [lo, hi].
bool cover(const std::vector<Span>& merged, double lo, double hi) {
  for (const Span& s : merged) {
    if (s.lo <= lo && s.hi >= hi) return true;
  }
  return false;
}

// The part of `e` from fraction f0 to f1 of the way along it.
Edge part_of(const Edge& e, double f0, double f1) {
  Edge p = e;
  if (e.arc) {
    p.start = e.start + f0 * e.sweep;
    p.sweep = (f1 - f0) * e.sweep;
    p.a = offset(e.c, p.start, e.r);
    p.b = offset(e.c, p.start + p.sweep, e.r);
  } else {
    p.a = e.a + f0 * (e.b - e.a);
    p.b = e.a + f1 * (e.b - e.a);
  }
  return p;
}

// The box of part_of(e, f0, f1) for an arc, the same bits: the direction
// of the part's end is kept in `end` for the next part, whose start mostly
// lies at the very same angle, so that one sine and cosine serve both.
struct EndDirection {
  double angle;
  Point u;
  bool known;  // u is unit(angle)
};

Box arc_part_box(const Edge& e, double f0, double f1, EndDirection& end) {
  const double start = e.start + f0 * e.sweep, sweep = (f1 - f0) * e.sweep;
  const bool same = end.known && end.angle == start && std::signbit(end.angle) == std::signbit(start);
  const Point from = same ? end.u : unit(start);
  end = {start + sweep, unit(start + sweep), true};
  return arc_box(e.c, e.r, from, end.u, start, sweep);
}

// The parts of `e` outside every piece but those it touches by construction.
// Where pieces overlap heavily, most candidates lie wholly inside one of
// them: the piece that held the last candidate, then those that hold the
// cells along it, are looked at first, and the search ends once it is gone.
// What is left is cut into parts about a grid cell long, and for each part
// still there, the pieces in its cells are looked at: a long arc on the
// stroke's boundary meets only the pieces near it.
void clip(const Edge& e, UnionInProgress& u) {
  const std::vector<Piece>& pieces = *u.pieces;
  const PieceGrid& g = u.grid;
  const double eps = kCoincident * u.scale, join = kJoin * u.scale;
  const int mark = u.candidates++;
  const double total = e.arc ? e.sweep : 1;
  std::vector<Span>& removed = u.removed;
  removed.clear();
  std::size_t merge_at = 8;
  // Whether piece i, its box meeting `near`, is yet to be weighed against
  // e, and not one e touches; it counts as weighed from here on.
  const auto fresh = [&](int i, const Box& near) {
    int& stamp = u.stamp[static_cast<std::size_t>(i)];
    if (stamp == mark || !overlap(near, u.boxes[static_cast<std::size_t>(i)])) return false;
    stamp = mark;
    return e.touching[0] != i && e.touching[1] != i && e.touching[2] != i;
  };
  // Adds what piece i removes from e: true once e is wholly removed.
  const auto weigh = [&](int i) {
    if (u.stats) ++u.stats->pieces_weighed;
    const Piece& p = pieces[static_cast<std::size_t>(i)];
    bool whole = false;
    const auto add = [&](Span s) {
      if (!(s.lo < s.hi)) return;
      removed.push_back(s);
      whole = whole || (s.lo <= 0 && s.hi >= total);
    };
    if (!e.arc) {
      if (p.n == -2) {
        for (const Span& s : segment_in_sector(e, p.sector, i, eps)) add(s);
      } else {
        add(p.n > 0    ? segment_in_polygon(e, p, i, eps)
            : p.n == 0 ? segment_in_disc(e, p.disc, eps)
                       : segment_in_cut_disc(e, p.cut, i, eps));
      }
    } else {
      for (const Span& s : p.n > 0     ? arc_in_polygon(e, p, eps)
                           : p.n == 0  ? arc_in_disc(e, p.disc, i, eps)
                           : p.n == -2 ? arc_in_sector(e, p.sector, i, eps)
                                       : intersect(arc_in_disc(e, disc_of(p), i, eps),
                                                   arc_left_of_side(e, p.cut.from,
                                                                    p.cut.to - p.cut.from, eps))) {
        if (s.lo < total) add({s.lo, std::min(s.hi, total)});
      }
    }
    if (whole) {
      u.holder = i;
      return true;
    }
    if (removed.size() < merge_at) return false;
    merge(removed);
    merge_at = 2 * removed.size() + 8;
    return cover(removed, 0, total);
  };
  const auto remove = [&](int i, const Box& near) { return fresh(i, near) && weigh(i); };
  // A candidate on a piece's side, by construction, meets its box to the
  // rounding only: grown by the tolerance within which the two are one.
  const Box eb = grown(box_of(e), eps);
  if (u.holder >= 0 && remove(u.holder, eb)) return;
  const double along = e.arc ? e.r * e.sweep : length(e.b - e.a);
  const int parts = static_cast<int>(std::min(along / g.cell, kMostParts)) + 1;
  const auto at = [&](double f) {
    return e.arc ? offset(e.c, e.start + f * e.sweep, e.r) : e.a + f * (e.b - e.a);
  };
  // The pieces that hold the cells along e: true once e is wholly removed.
  const auto by_holders = [&] {
    if (!u.holders_built) {
      u.holders = holders_of(pieces, g);
      u.holders_built = true;
    }
    if (u.holders.holder.empty()) return false;
    // From the middle out, as a piece that holds the middle is likeliest
    // to hold all of it; then, near the stroke's boundary, the pieces that
    // hold the cells round each point.
    for (int k = 0; k <= 2 * parts; ++k) {
      const int j = k % 2 ? parts - (k + 1) / 2 : parts + k / 2;
      if (j < 0 || j > 2 * parts) continue;
      const int i = holder_at(u.holders, at(static_cast<double>(j) / (2 * parts)));
      if (i >= 0 && remove(i, eb)) return true;
    }
    for (int j = 0; j <= 2 * parts; ++j) {
      const Point p = at(static_cast<double>(j) / (2 * parts));
      for (const Point d : {Point{-1, -1}, Point{0, -1}, Point{1, -1}, Point{-1, 0}, Point{1, 0},
                            Point{-1, 1}, Point{0, 1}, Point{1, 1}}) {
        const int i = holder_at(u.holders, p + u.holders.cell * d);
        if (i >= 0 && remove(i, eb)) return true;
      }
    }
    return false;
  };
  bool held = false;  // the holders have been looked at
  EndDirection end{0, {}, false};
  for (int j = 0; j < parts; ++j) {
    const double f0 = static_cast<double>(j) / parts, f1 = static_cast<double>(j + 1) / parts;
    merge(removed);
    if (cover(removed, 0, total)) return;
    if (cover(removed, f0 * total, f1 * total)) continue;
    const Box pb = parts == 1 ? eb
                   : grown(e.arc ? arc_part_box(e, f0, f1, end) : box_of(part_of(e, f0, f1)), eps);
    const long y0 = row(g, pb.y0), y1 = row(g, pb.y1), x0 = column(g, pb.x0), x1 = column(g, pb.x1);
    if (!held) {
      long listed = 0;
      for (long y = y0; y <= y1 && listed <= kCrowded; ++y) {
        listed += g.start[static_cast<std::size_t>(y * g.nx + x1 + 1)] -
                  g.start[static_cast<std::size_t>(y * g.nx + x0)];
      }
      if (listed > kCrowded) {
        held = true;
        if (by_holders()) return;
        merge(removed);
        if (cover(removed, 0, total)) return;
        if (cover(removed, f0 * total, f1 * total)) continue;
      }
    }
    for (long y = y0; y <= y1; ++y) {
      for (long x = x0; x <= x1; ++x) {
        const std::size_t c = static_cast<std::size_t>(y * g.nx + x);
        for (int k = g.start[c]; k < g.start[c + 1]; ++k) {
          if (u.stats) ++u.stats->pieces_looked_at;
          const int i = g.pieces[static_cast<std::size_t>(k)];
          if (fresh(i, pb) && weigh(i)) return;
        }
      }
    }
  }
  merge(removed);
  const double scale = e.arc ? e.r : length(e.b - e.a);
  const auto keep = [&](double lo, double hi) {
    if ((hi - lo) * scale <= join) return;
    if (e.arc) {
      const double start = e.start + lo, sweep = hi - lo;
      const Point from = lo == 0 ? e.a : offset(e.c, start, e.r);
      const Point to = hi == total ? e.b : offset(e.c, start + sweep, e.r);
      const int arc = static_cast<int>(u.arcs.size());
      if (e.clockwise) {
        // Run from its end back to its start: a sweep below 0 while the
        // union is traced, so that arcs that go on from each other join.
        u.kept.push_back({to, from, arc});
        u.arcs.push_back({e.c, e.r, start + sweep, -sweep});
      } else {
        u.kept.push_back({from, to, arc});
        u.arcs.push_back({e.c, e.r, start, sweep});
      }
    } else {
      const Point d = e.b - e.a;
      u.kept.push_back({lo == 0 ? e.a : e.a + lo * d, hi == total ? e.b : e.a + hi * d, -1});
    }
  };
  double from = 0;
  for (const Span& s : removed) {
    if (s.lo > from) keep(from, s.lo);
    from = std::max(from, s.hi);
    if (from >= total) return;
  }
  keep(from, total);
}

// The edges' starts by grid cell, in an open-addressed table of each cell's
// first edge, each edge leading on to the next one starting in its cell.
struct StartCells {
  double cell;
  std::vector<int> slot, next_in_cell;
  std::vector<GridCell> start;  // by edge: the cell of its start

  int first_in(const GridCell& c) const {
    const std::size_t mask = slot.size() - 1;
    for (std::size_t at = GridCellHash()(c) & mask;; at = (at + 1) & mask) {
      const int e = slot[at];
      if (e < 0 || start[static_cast<std::size_t>(e)] == c) return e;
    }
  }
};

StartCells start_cells(const std::vector<Stretch>& edges, double cell) {
  std::size_t size = 16;
  while (size < 2 * edges.size()) size *= 2;
  StartCells t{cell, std::vector<int>(size, -1), std::vector<int>(edges.size(), -1), {}};
  t.start.reserve(edges.size());
  for (const Stretch& e : edges) t.start.push_back(cell_of(e.a, cell));
  const std::size_t mask = size - 1;
  for (std::size_t i = edges.size(); i-- > 0;) {
    const GridCell c = t.start[i];
    std::size_t at = GridCellHash()(c) & mask;
    while (t.slot[at] >= 0 && !(t.start[static_cast<std::size_t>(t.slot[at])] == c))
      at = (at + 1) & mask;
    t.next_in_cell[i] = t.slot[at];
    t.slot[at] = static_cast<int>(i);
  }
  return t;
}

// Where each start stands in the order of the starts sorted by their cells,
// as that order breaks ties between equally near starts in one cell (an
// arbitrary order, but the one the boundary has always been traced in).
std::vector<int> sorted_ranks(const std::vector<Stretch>& edges, double cell) {
  struct Start {
    GridCell c;
    int edge;
    bool operator<(const Start& o) const { return c.x != o.c.x ? c.x < o.c.x : c.y < o.c.y; }
  };
  std::vector<Start> starts;
  starts.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    starts.push_back({cell_of(edges[i].a, cell), static_cast<int>(i)});
  }
  std::sort(starts.begin(), starts.end());
  std::vector<int> rank(edges.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    rank[static_cast<std::size_t>(starts[k].edge)] = static_cast<int>(k);
  }
  return rank;
}

// Each edge's successor: the free start nearest its end within `join`, in
// the nine cells round it, the first of equals in the order of the cells
// (and in one cell, of sorted_ranks).
std::vector<int> successors(const std::vector<Stretch>& edges, const std::vector<Arc>& arcs,
                            double join, double join_far) {
  const double cell = 2 * join;
  const StartCells cells = start_cells(edges, cell);
  std::vector<int> rank;
  std::vector<int> next(edges.size(), -1);
  std::vector<char> taken(edges.size(), 0);
  std::vector<int> loose;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Point end = edges[i].b;
    const GridCell c = cell_of(end, cell);
    // An arc of more than half a turn may close on itself.
    const bool may_close =
        edges[i].arc >= 0 && std::fabs(arcs[static_cast<std::size_t>(edges[i].arc)].sweep) > PAI;
    int best = -1;
    double best_d = join;
    // The starts in cell cc, weighed against the best so far.
    const auto weigh_cell = [&](const GridCell& cc) {
      bool in_best_cell = false;
      for (int j = cells.first_in(cc); j >= 0; j = cells.next_in_cell[static_cast<std::size_t>(j)]) {
        const double d = length(edges[static_cast<std::size_t>(j)].a - end);
        if (taken[static_cast<std::size_t>(j)] || d > best_d) continue;
        if (j == static_cast<int>(i) && !may_close) continue;
        if (best >= 0 && d == best_d) {
          // Equally near: the earlier cell's stays; in one cell, the earlier in order.
          if (!in_best_cell) continue;
          if (rank.empty()) rank = sorted_ranks(edges, cell);
          if (rank[static_cast<std::size_t>(j)] > rank[static_cast<std::size_t>(best)]) continue;
        }
        best = j;
        best_d = d;
        in_best_cell = true;
      }
    };
    // A start at no distance from the end is the end itself, in the end's
    // cell, and none in another cell is as near: the other cells are
    // wanted only when it is missing. (Far enough from 0, distinct numbers
    // lie farther apart than a distance whose square underflows.)
    const bool exact = std::fabs(end.x) >= kNoUnderflow && std::fabs(end.y) >= kNoUnderflow;
    if (exact) weigh_cell(c);
    if (!(exact && best >= 0 && best_d == 0)) {
      best = -1;
      best_d = join;
      for (double dx = -1; dx <= 1; ++dx) {
        for (double dy = -1; dy <= 1; ++dy) weigh_cell({c.x + dx + 0.0, c.y + dy + 0.0});
      }
    }
    if (best < 0) {
      loose.push_back(static_cast<int>(i));
      continue;
    }
    next[i] = best;
    taken[static_cast<std::size_t>(best)] = 1;
  }
  // What rounding left apart: the nearest free start within the wider tolerance.
  for (const int i : loose) {
    int best = -1;
    double best_d = join_far;
    for (std::size_t j = 0; j < edges.size(); ++j) {
      const double d = length(edges[j].a - edges[static_cast<std::size_t>(i)].b);
      if (!taken[j] && d <= best_d && static_cast<int>(j) != i) {
        best = static_cast<int>(j);
        best_d = d;
      }
    }
    if (best < 0) continue;
    next[static_cast<std::size_t>(i)] = best;
    taken[static_cast<std::size_t>(best)] = 1;
  }
  return next;
}

// Whether `e` goes on from `last` as one edge, and if so, makes `last`
// reach as far: arcs on the same circle; lines straight on, the line from
// the start of the run to e's end within eps of every joint of the run
// (`run`, the sleeve of the joints so far, from last's start; `joints`
// more of them), however many are merged.
bool absorbed(Stretch& last, Sleeve& run, const Stretch& e, std::vector<Arc>& arcs,
              const std::vector<Point>& joints = {}) {
  if ((e.arc >= 0) != (last.arc >= 0)) return false;
  if (e.arc >= 0) {
    Arc& l = arcs[static_cast<std::size_t>(last.arc)];
    const Arc& x = arcs[static_cast<std::size_t>(e.arc)];
    if (x.c != l.c || x.r != l.r || (x.sweep < 0) != (l.sweep < 0) ||
        std::fabs(l.sweep + x.sweep) > kTwoPi)
      return false;
    l.sweep += x.sweep;
  } else {
    const Point d1 = last.b - last.a, d2 = e.b - e.a, d = e.b - last.a;
    if (!(length(d) > 0 && dot(d1, d2) > 0)) return false;
    Sleeve narrower = run;
    if (!narrower.add(last.b)) return false;
    for (const Point p : joints) {
      if (!narrower.add(p)) return false;
    }
    if (!narrower.holds(d)) return false;
    run = narrower;
  }
  last.b = e.b;
  return true;
}

UnionInProgress start_union(const std::vector<Piece>& pieces, double scale, UnionStats* stats) {
  UnionInProgress u{&pieces, {}, {}, {}, false, scale, std::vector<int>(pieces.size(), -1), 0, {}, {},
                    {}, -1, stats};
  if (pieces.empty()) return u;
  u.boxes.reserve(pieces.size());
  for (const Piece& p : pieces) u.boxes.push_back(box_of(p));
  u.grid = grid_of(pieces, u.boxes);
  return u;
}

// Room for what is kept of the candidates, about one stretch each.
void reserve_kept(UnionInProgress& u, std::size_t candidates, std::size_t arcs) {
  u.kept.reserve(candidates);
  u.arcs.reserve(arcs);
}

void reserve_kept(UnionInProgress& u, const std::vector<Edge>& candidates) {
  std::size_t arcs = 0;
  for (const Edge& e : candidates) arcs += e.arc;
  reserve_kept(u, candidates.size(), arcs);
}

void clip_candidate(UnionInProgress& u, const Edge& candidate) {
  // With no piece there is no area, and no boundary.
  if (!u.pieces->empty()) clip(candidate, u);
}

// `let_go`: pieces no longer wanted once clipped, freed before the tracing.
Boundary finish_union(UnionInProgress&& u, double straight, std::vector<Piece>* let_go = nullptr) {
  Boundary out;
  const double scale = u.scale;
  std::vector<Stretch> kept = std::move(u.kept);
  out.arcs = std::move(u.arcs);
  // Only the kept edges are needed from here.
  u = UnionInProgress{u.pieces, {}, {}, {}, false, scale, {}, 0, {}, {}, {}, -1, nullptr};
  if (let_go) std::vector<Piece>().swap(*let_go);
  const double eps = std::min(kCoincident * scale, straight), join = kJoin * scale;
  const std::vector<int> next = successors(kept, out.arcs, join, kJoinFar * scale);
  // Paths that did not close first, from their first edges, then the rings.
  std::vector<char> follows(kept.size(), 0), used(kept.size(), 0);
  for (const int j : next) {
    if (j >= 0) follows[static_cast<std::size_t>(j)] = 1;
  }
  std::vector<Stretch>& edges = out.stretches;
  // Room for every kept edge, as few merge on a smooth stroke: no copy
  // while it grows, and what is left over is given back at the end.
  edges.reserve(kept.size());
  std::vector<Point> first_joints;
  for (const bool closed : {false, true}) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (used[i] || (!closed && follows[i])) continue;
      Ring ring{edges.size(), 0, false};
      int j = static_cast<int>(i);
      // Edges that go on into each other become one, round the ring's seam
      // too: the joints merged into the ring's first edge are kept for that.
      Sleeve run{{}, eps};
      first_joints.clear();
      for (; j >= 0 && !used[static_cast<std::size_t>(j)]; j = next[static_cast<std::size_t>(j)]) {
        used[static_cast<std::size_t>(j)] = 1;
        const Stretch& e = kept[static_cast<std::size_t>(j)];
        if (edges.size() > ring.first) {
          const Point joint = edges.back().b;
          if (absorbed(edges.back(), run, e, out.arcs)) {
            if (edges.size() == ring.first + 1) first_joints.push_back(joint);
            continue;
          }
        }
        edges.push_back(e);
        run = Sleeve{e.a, eps};
      }
      ring.closed = j == static_cast<int>(i);
      if (ring.closed && edges.size() - ring.first > 1) {
        Stretch last = edges.back();
        if (absorbed(last, run, edges[ring.first], out.arcs, first_joints)) {
          edges[ring.first] = last;
          edges.pop_back();
        }
      }
      ring.count = edges.size() - ring.first;
      out.rings.push_back(ring);
    }
  }
  std::vector<Stretch>().swap(kept);
  if (edges.size() < edges.capacity() / 2) edges.shrink_to_fit();
  // A boundary's arcs are counter-clockwise; the stretches say which way
  // the rings run them.
  for (Arc& a : out.arcs) {
    if (!(a.sweep < 0)) continue;
    a.start = turn(a.start + a.sweep);
    a.sweep = -a.sweep;
  }
  return out;
}

}  // namespace

Piece disc_piece(Point c, double r) {
  Piece p{};
  p.disc = {c, r};
  return p;
}

Piece cut_disc_piece(Point c, double r, Point from, Point to) {
  Piece p{};
  p.n = -1;
  p.cut = {c, r, from, to};
  return p;
}

Piece sector_piece(Point c, double ri, double ro, double start, double sweep) {
  Piece p{};
  p.n = -2;
  p.sector = {c, ri, ro, turn(start), sweep};
  return p;
}

Disc disc_of(const Piece& p) { return p.n < 0 ? Disc{p.cut.c, p.cut.r} : p.disc; }

Piece polygon_piece(std::initializer_list<Point> corners) {
  Piece p{};
  for (const Point q : corners) p.corners[static_cast<std::size_t>(p.n++)] = q;
  return p;
}

Edge line_edge(Point a, Point b, int owner, std::array<int, 3> touching) {
  return {false, a, b, {0, 0}, 0, 0, 0, owner, touching, false};
}

Edge arc_edge(Point c, double r, double start, double sweep, Point a, Point b, int owner,
              std::array<int, 3> touching, bool clockwise) {
  return {true, a, b, c, r, turn(start), sweep, owner, touching, clockwise};
}

Boundary union_boundary(const std::vector<Piece>& pieces, const std::vector<Edge>& candidates,
                        double scale, double straight, UnionStats* stats) {
  UnionInProgress u = start_union(pieces, scale, stats);
  reserve_kept(u, candidates);
  for (const Edge& e : candidates) clip_candidate(u, e);
  return finish_union(std::move(u), straight);
}

Boundary union_boundary(std::vector<Piece>&& pieces, std::vector<Edge>&& candidates, double scale,
                        double straight, UnionStats* stats) {
  UnionInProgress u = start_union(pieces, scale, stats);
  reserve_kept(u, candidates);
  for (const Edge& e : candidates) clip_candidate(u, e);
  std::vector<Edge>().swap(candidates);
  return finish_union(std::move(u), straight, &pieces);
}

Boundary union_boundary(std::vector<Piece>&& pieces, Candidates&& candidates, double scale,
                        double straight, UnionStats* stats) {
  UnionInProgress u = start_union(pieces, scale, stats);
  reserve_kept(u, candidates.size(), candidates.arcs.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) clip_candidate(u, candidates[i]);
  candidates = Candidates{};
  return finish_union(std::move(u), straight, &pieces);
}

void Candidates::push_back(const Edge& e) {
  int arc = -1;
  if (e.arc) {
    arc = static_cast<int>(arcs.size());
    arcs.push_back({e.c, e.r, e.start, e.sweep, e.clockwise});
  }
  stored.push_back({e.a, e.b, e.owner, e.touching, arc});
}

Edge Candidates::operator[](std::size_t i) const {
  const Stored& s = stored[i];
  if (s.arc < 0) return {false, s.a, s.b, {0, 0}, 0, 0, 0, s.owner, s.touching, false};
  const ArcOf& a = arcs[static_cast<std::size_t>(s.arc)];
  return {true, s.a, s.b, a.c, a.r, a.start, a.sweep, s.owner, s.touching, a.clockwise};
}

}  // namespace penstroke

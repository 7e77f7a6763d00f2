#include "stroke/area_union.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "stroke/grid_cell.h"
#include "stroke/outline.h"
#include "stroke/sleeve.h"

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

// A circle that meets a line or another circle over less than this angle
// (radians) only touches it: where they touch by construction, rounding
// errors of 1e-16 open by their square root into crossings 1e-8 apart.
constexpr double kTouchAngle = 1e-6;

// About how many cells of the piece grid each piece fills, and the most
// cells a row or column has, per piece: small cells keep a candidate from
// the pieces that do not reach it, and each costs a place in the table.
constexpr double kCellsPerPiece = 16;

// The most cells of the holder grid, per piece: enough for a few cells in
// each piece where pieces are close, and a bounded table where they are far.
constexpr double kHolderCellsPerPiece = 4;

// The most parts a candidate is cut into for its search: a candidate is
// seldom longer than a few pieces.
constexpr double kMostParts = 64;

// A grid cell's least size: pieces that all lie on one point still need
// cells of some size to be divided by.
constexpr double kSmallestCell = 1e-300;

void grow(Box& b, Point p) {
  b.x0 = std::min(b.x0, p.x);
  b.y0 = std::min(b.y0, p.y);
  b.x1 = std::max(b.x1, p.x);
  b.y1 = std::max(b.y1, p.y);
}

Box box_of(const Piece& p) {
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
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a >= kTwoPi ? 0 : a;
}

Box box_of(const Edge& e) {
  Box b{e.a.x, e.a.y, e.a.x, e.a.y};
  grow(b, e.b);
  if (e.arc) {
    // The arc's extreme points on the axes, where it passes them.
    for (int k = 0; k < 4; ++k) {
      const double at = k * PAI / 2;
      if (turn(at - e.start) <= e.sweep) grow(b, offset(e.c, at, e.r));
    }
  }
  return b;
}

bool overlap(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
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
    const Point side = p.corners[static_cast<std::size_t>((j + 1) % p.n)] - from;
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

// The angles u, from the arc's start and in [0, 2pi), at which
// cos(start + u - beta) > kappa: nothing, everything or one interval,
// which may wrap past 2pi and so be two. `r` turns the tolerance from a
// length into the choice at a touch.
Spans cos_above(double start, double beta, double kappa, double r, double eps) {
  if (kappa >= 1) return {};
  if (kappa <= -1) return {{0, kTwoPi}};
  const double h = std::acos(kappa);
  if (2 * r * std::sin(h) <= eps || h <= kTouchAngle) {
    if (kappa > 0) return {};
  }
  if (2 * r * std::sin(h) <= eps || PAI - h <= kTouchAngle) {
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
    const Point side = p.corners[static_cast<std::size_t>((j + 1) % p.n)] - from;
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
  const double kappa = (d * d + e.r * e.r - p.r * p.r) / (2 * d * e.r);
  return cos_above(e.start, direction(to), kappa, e.r, eps);
}

long column(const PieceGrid& g, double x) {
  return std::clamp(static_cast<long>(std::floor((x - g.x0) / g.cell)), 0L, g.nx - 1);
}
long row(const PieceGrid& g, double y) {
  return std::clamp(static_cast<long>(std::floor((y - g.y0) / g.cell)), 0L, g.ny - 1);
}

template <typename F>
void each_cell(const PieceGrid& g, const Box& b, F f) {
  for (long y = row(g, b.y0); y <= row(g, b.y1); ++y) {
    for (long x = column(g, b.x0); x <= column(g, b.x1); ++x) f(y * g.nx + x);
  }
}

// The cells of the grid a piece overlaps, row by row: f(cell) for each.
// The rows and columns at the grid's edges reach on past it.
template <typename F>
void each_cell_of(const PieceGrid& g, const Piece& p, const Box& b, F f) {
  for (long y = row(g, b.y0); y <= row(g, b.y1); ++y) {
    const double ya = y == 0 ? -INFINITY : g.y0 + static_cast<double>(y) * g.cell;
    const double yb = y == g.ny - 1 ? INFINITY : g.y0 + static_cast<double>(y + 1) * g.cell;
    // Where the piece lies across the strip of the row.
    double lo = INFINITY, hi = -INFINITY;
    if (p.n <= 0) {
      const Disc d = disc_of(p);
      const double dy = d.c.y < ya ? ya - d.c.y : d.c.y > yb ? d.c.y - yb : 0;
      if (dy > d.r) continue;
      const double half = std::sqrt(d.r * d.r - dy * dy);
      lo = d.c.x - half;
      hi = d.c.x + half;
    } else {
      for (int i = 0; i < p.n; ++i) {
        const Point q = p.corners[static_cast<std::size_t>(i)];
        const Point r = p.corners[static_cast<std::size_t>((i + 1) % p.n)];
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
      if (lo > hi) continue;
    }
    lo = std::max(lo, b.x0);
    hi = std::min(hi, b.x1);
    for (long x = column(g, lo); x <= column(g, hi); ++x) f(y * g.nx + x);
  }
}

// Pieces by the grid cells their shapes overlap, for finding those near an
// edge. The cells are as small as lets each piece fill about
// kCellsPerPiece of them: a piece of area a and perimeter l fills some
// a / c^2 + l / c + 1 cells of size c.
PieceGrid grid_of(const std::vector<Piece>& pieces, const std::vector<Box>& boxes) {
  Box all = boxes.front();
  double area = 0, around = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Box& b = boxes[k];
    grow(all, {b.x0, b.y0});
    grow(all, {b.x1, b.y1});
    const Piece& p = pieces[k];
    if (p.n <= 0) {
      const double r = disc_of(p).r;
      area += PAI * r * r;
      around += 2 * PAI * r;
      continue;
    }
    for (int j = 0; j < p.n; ++j) {
      const Point a = p.corners[static_cast<std::size_t>(j)];
      const Point c = p.corners[static_cast<std::size_t>((j + 1) % p.n)];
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
  g.nx = std::max(1L, static_cast<long>(std::min(w / cell + 1, kCellsPerPiece * n + 1)));
  g.ny = std::max(1L, static_cast<long>(std::min(h / cell + 1, kCellsPerPiece * n + 1)));
  std::vector<int> count(static_cast<std::size_t>(g.nx * g.ny) + 1, 0);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    each_cell_of(g, pieces[k], boxes[k],
                 [&count](long c) { ++count[static_cast<std::size_t>(c) + 1]; });
  }
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  g.start = count;
  g.pieces.resize(static_cast<std::size_t>(count.back()));
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    each_cell_of(g, pieces[k], boxes[k], [&](long c) {
      g.pieces[static_cast<std::size_t>(count[static_cast<std::size_t>(c)]++)] =
          static_cast<int>(k);
    });
  }
  return g;
}

// Cells of half a piece's typical inner radius, each given the piece that
// holds it whole with its middle the deepest inside, as far as the table's
// size allows: that piece holds the most round the cell.
HolderGrid holders_of(const std::vector<Piece>& pieces, const PieceGrid& g) {
  double inner = 0;
  for (const Piece& p : pieces) {
    if (p.n <= 0) {
      inner += disc_of(p).r;
      continue;
    }
    double area = 0, around = 0;
    for (int j = 0; j < p.n; ++j) {
      const Point a = p.corners[static_cast<std::size_t>(j)];
      const Point b = p.corners[static_cast<std::size_t>((j + 1) % p.n)];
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
    const long from = std::max(0L, static_cast<long>(std::ceil((lo - t.x0) / cell)));
    const long to = std::min(t.nx, static_cast<long>(std::floor((hi - t.x0) / cell)));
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
    const long from = std::max(0L, static_cast<long>(std::floor((y0 - t.y0) / cell)));
    const long to = std::min(t.ny - 1, static_cast<long>(std::floor((y1 - t.y0) / cell)));
    for (long j = from; j <= to; ++j) each(j, t.y0 + static_cast<double>(j) * cell);
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    const int piece = static_cast<int>(k);
    // A cut disc holds cells on one side of its cut only: left out.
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
        const Point b = p.corners[static_cast<std::size_t>((i + 1) % p.n)];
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
          const Point side = p.corners[static_cast<std::size_t>((i + 1) % p.n)] - a;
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
  const double x = std::floor((p.x - t.x0) / t.cell), y = std::floor((p.y - t.y0) / t.cell);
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
  // Adds what piece i removes from e, if its box meets `near`: true once
  // e is wholly removed.
  const auto remove = [&](int i, const Box& near) {
    if (u.stamp[static_cast<std::size_t>(i)] == mark) return false;
    if (!overlap(near, u.boxes[static_cast<std::size_t>(i)])) return false;
    u.stamp[static_cast<std::size_t>(i)] = mark;
    if (e.touching[0] == i || e.touching[1] == i || e.touching[2] == i) return false;
    if (u.stats) ++u.stats->pieces_weighed;
    const Piece& p = pieces[static_cast<std::size_t>(i)];
    bool whole = false;
    const auto add = [&](Span s) {
      if (!(s.lo < s.hi)) return;
      removed.push_back(s);
      whole = whole || (s.lo <= 0 && s.hi >= total);
    };
    if (!e.arc) {
      add(p.n > 0    ? segment_in_polygon(e, p, i, eps)
          : p.n == 0 ? segment_in_disc(e, p.disc, eps)
                     : segment_in_cut_disc(e, p.cut, i, eps));
    } else {
      for (const Span& s : p.n > 0    ? arc_in_polygon(e, p, eps)
                           : p.n == 0 ? arc_in_disc(e, p.disc, i, eps)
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
  const Box eb = box_of(e);
  if (u.holder >= 0 && remove(u.holder, eb)) return;
  const double along = e.arc ? e.r * e.sweep : length(e.b - e.a);
  const int parts = static_cast<int>(std::min(along / g.cell, kMostParts)) + 1;
  const auto at = [&](double f) {
    return e.arc ? offset(e.c, e.start + f * e.sweep, e.r) : e.a + f * (e.b - e.a);
  };
  if (!u.holders.holder.empty()) {
    // From the middle out, as a piece that holds the middle is likeliest
    // to hold all of it; then, near the stroke's boundary, the pieces that
    // hold the cells round each point.
    for (int k = 0; k <= 2 * parts; ++k) {
      const int j = k % 2 ? parts - (k + 1) / 2 : parts + k / 2;
      if (j < 0 || j > 2 * parts) continue;
      const int i = holder_at(u.holders, at(static_cast<double>(j) / (2 * parts)));
      if (i >= 0 && remove(i, eb)) return;
    }
    for (int j = 0; j <= 2 * parts; ++j) {
      const Point p = at(static_cast<double>(j) / (2 * parts));
      for (const Point d : {Point{-1, -1}, Point{0, -1}, Point{1, -1}, Point{-1, 0}, Point{1, 0},
                            Point{-1, 1}, Point{0, 1}, Point{1, 1}}) {
        const int i = holder_at(u.holders, p + u.holders.cell * d);
        if (i >= 0 && remove(i, eb)) return;
      }
    }
  }
  for (int j = 0; j < parts; ++j) {
    const double f0 = static_cast<double>(j) / parts, f1 = static_cast<double>(j + 1) / parts;
    merge(removed);
    if (cover(removed, 0, total)) return;
    if (cover(removed, f0 * total, f1 * total)) continue;
    const Box pb = parts == 1 ? eb : box_of(part_of(e, f0, f1));
    for (long y = row(g, pb.y0); y <= row(g, pb.y1); ++y) {
      for (long x = column(g, pb.x0); x <= column(g, pb.x1); ++x) {
        const std::size_t c = static_cast<std::size_t>(y * g.nx + x);
        for (int k = g.start[c]; k < g.start[c + 1]; ++k) {
          if (u.stats) ++u.stats->pieces_looked_at;
          if (remove(g.pieces[static_cast<std::size_t>(k)], pb)) return;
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
      u.kept.push_back({lo == 0 ? e.a : offset(e.c, start, e.r),
                        hi == total ? e.b : offset(e.c, start + sweep, e.r),
                        static_cast<int>(u.arcs.size())});
      u.arcs.push_back({e.c, e.r, start, sweep});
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

  int first_in(const std::vector<Stretch>& edges, const GridCell& c) const {
    const std::size_t mask = slot.size() - 1;
    for (std::size_t at = GridCellHash()(c) & mask;; at = (at + 1) & mask) {
      const int e = slot[at];
      if (e < 0 || cell_of(edges[static_cast<std::size_t>(e)].a, cell) == c) return e;
    }
  }
};

StartCells start_cells(const std::vector<Stretch>& edges, double cell) {
  std::size_t size = 16;
  while (size < 2 * edges.size()) size *= 2;
  StartCells t{cell, std::vector<int>(size, -1), std::vector<int>(edges.size(), -1)};
  const std::size_t mask = size - 1;
  for (std::size_t i = edges.size(); i-- > 0;) {
    const GridCell c = cell_of(edges[i].a, cell);
    std::size_t at = GridCellHash()(c) & mask;
    while (t.slot[at] >= 0 && !(cell_of(edges[static_cast<std::size_t>(t.slot[at])].a, cell) == c))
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
        edges[i].arc >= 0 && arcs[static_cast<std::size_t>(edges[i].arc)].sweep > PAI;
    int best = -1;
    double best_d = join;
    for (double dx = -1; dx <= 1; ++dx) {
      for (double dy = -1; dy <= 1; ++dy) {
        bool in_best_cell = false;
        for (int j = cells.first_in(edges, {c.x + dx + 0.0, c.y + dy + 0.0}); j >= 0;
             j = cells.next_in_cell[static_cast<std::size_t>(j)]) {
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
    if (x.c != l.c || x.r != l.r || l.sweep + x.sweep > kTwoPi) return false;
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
  UnionInProgress u{&pieces, {}, {}, {}, scale, std::vector<int>(pieces.size(), -1), 0, {}, {}, {},
                    -1, stats};
  if (pieces.empty()) return u;
  u.boxes.reserve(pieces.size());
  for (const Piece& p : pieces) u.boxes.push_back(box_of(p));
  u.grid = grid_of(pieces, u.boxes);
  u.holders = holders_of(pieces, u.grid);
  return u;
}

void clip_candidate(UnionInProgress& u, const Edge& candidate) {
  // With no piece there is no area, and no boundary.
  if (!u.pieces->empty()) clip(candidate, u);
}

Boundary finish_union(UnionInProgress&& u, double straight) {
  Boundary out;
  const double scale = u.scale;
  const std::vector<Stretch> kept = std::move(u.kept);
  out.arcs = std::move(u.arcs);
  // Only the kept edges are needed from here.
  u = UnionInProgress{u.pieces, {}, {}, {}, scale, {}, 0, {}, {}, {}, -1, nullptr};
  const double eps = std::min(kCoincident * scale, straight), join = kJoin * scale;
  const std::vector<int> next = successors(kept, out.arcs, join, kJoinFar * scale);
  // Paths that did not close first, from their first edges, then the rings.
  std::vector<char> follows(kept.size(), 0), used(kept.size(), 0);
  for (const int j : next) {
    if (j >= 0) follows[static_cast<std::size_t>(j)] = 1;
  }
  std::vector<Stretch>& edges = out.stretches;
  edges.reserve(kept.size() / 2);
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

Disc disc_of(const Piece& p) { return p.n < 0 ? Disc{p.cut.c, p.cut.r} : p.disc; }

Piece polygon_piece(std::initializer_list<Point> corners) {
  Piece p{};
  for (const Point q : corners) p.corners[static_cast<std::size_t>(p.n++)] = q;
  return p;
}

Edge line_edge(Point a, Point b, int owner, std::array<int, 3> touching) {
  return {false, a, b, {0, 0}, 0, 0, 0, owner, touching};
}

Edge arc_edge(Point c, double r, double start, double sweep, Point a, Point b, int owner,
              std::array<int, 3> touching) {
  return {true, a, b, c, r, turn(start), sweep, owner, touching};
}

Boundary union_boundary(const std::vector<Piece>& pieces, const std::vector<Edge>& candidates,
                        double scale, double straight, UnionStats* stats) {
  UnionInProgress u = start_union(pieces, scale, stats);
  for (const Edge& e : candidates) clip_candidate(u, e);
  return finish_union(std::move(u), straight);
}

}  // namespace penstroke

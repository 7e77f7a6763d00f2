#include "stroke/area_union.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

#include "stroke/outline.h"

namespace penstroke {

namespace {

// Tolerances, as fractions of the drawing's scale. The host prints twelve
// decimals; doubles carry about sixteen digits.
// Two boundaries this close are one: a line or circle that two pieces share
// by construction, found by two computations.
constexpr double kCoincident = 1e-10;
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

constexpr double kTwoPi = 2 * PAI;

struct Box {
  double x0, y0, x1, y1;
};

void grow(Box& b, Point p) {
  b.x0 = std::min(b.x0, p.x);
  b.y0 = std::min(b.y0, p.y);
  b.x1 = std::max(b.x1, p.x);
  b.y1 = std::max(b.y1, p.y);
}

Box box_of(const Piece& p) {
  if (p.disc) return {p.c.x - p.r, p.c.y - p.r, p.c.x + p.r, p.c.y + p.r};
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

struct Span {
  double lo, hi;
};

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

// Where a + t (b - a), t in [0, 1], is inside a convex polygon.
Span segment_in_polygon(const Edge& e, const Piece& p, int index, double eps) {
  const Point d = e.b - e.a;
  double lo = 0, hi = 1;
  for (int j = 0; j < p.n; ++j) {
    const Point from = p.corners[static_cast<std::size_t>(j)];
    const Point side = p.corners[static_cast<std::size_t>((j + 1) % p.n)] - from;
    const double len = length(side);
    if (len == 0) continue;
    const double sa = cross(side, e.a - from) / len, sb = cross(side, e.b - from) / len;
    if (std::fabs(sa) <= eps && std::fabs(sb) <= eps) {
      // On this side of the polygon: with the area on the same side, one of
      // the two stays, that of the lower owner; facing each other, neither.
      if (dot(d, side) > 0 && e.owner < index) return {0, 0};
      continue;
    }
    if (sa == sb) {
      if (sa <= 0) return {0, 0};
      continue;
    }
    const double t = sa / (sa - sb);
    if (sb > sa) {
      lo = std::max(lo, t);
    } else {
      hi = std::min(hi, t);
    }
    if (lo >= hi) return {0, 0};
  }
  return {lo, hi};
}

// Where the segment is inside a disc; a touch shorter than eps is none.
Span segment_in_disc(const Edge& e, const Piece& p, double eps) {
  const Point d = e.b - e.a, f = e.a - p.c;
  const double a = dot(d, d), b = dot(d, f), c = dot(f, f) - p.r * p.r;
  const double disc = b * b - a * c;
  if (!(disc > 0) || a == 0) return {0, 0};
  const double sq = std::sqrt(disc);
  if (2 * sq / std::sqrt(a) <= std::max(eps, 2 * kTouchAngle * p.r)) return {0, 0};
  return {std::max(0.0, (-b - sq) / a), std::min(1.0, (-b + sq) / a)};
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

Spans arc_in_polygon(const Edge& e, const Piece& p, double eps) {
  Spans in{{0, kTwoPi}};
  for (int j = 0; j < p.n && !in.empty(); ++j) {
    const Point from = p.corners[static_cast<std::size_t>(j)];
    const Point side = p.corners[static_cast<std::size_t>((j + 1) % p.n)] - from;
    const double len = length(side);
    if (len == 0) continue;
    const Point inward{-side.y / len, side.x / len};
    const double kappa = -cross(side, e.c - from) / len / e.r;
    in = intersect(in, cos_above(e.start, direction(inward), kappa, e.r, eps));
  }
  return in;
}

Spans arc_in_disc(const Edge& e, const Piece& p, int index, double eps) {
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

// Pieces by the grid cells their boxes cover, for finding those near an edge.
struct PieceGrid {
  double x0, y0, cell;
  long nx, ny;
  std::vector<int> start, pieces;

  long column(double x) const {
    return std::clamp(static_cast<long>(std::floor((x - x0) / cell)), 0L, nx - 1);
  }
  long row(double y) const {
    return std::clamp(static_cast<long>(std::floor((y - y0) / cell)), 0L, ny - 1);
  }
};

PieceGrid grid_of(const std::vector<Box>& boxes) {
  Box all = boxes.front();
  double widest = 0;
  for (const Box& b : boxes) {
    grow(all, {b.x0, b.y0});
    grow(all, {b.x1, b.y1});
    widest = std::max({widest, b.x1 - b.x0, b.y1 - b.y0});
  }
  const double w = all.x1 - all.x0, h = all.y1 - all.y0, n = static_cast<double>(boxes.size());
  // About one piece per cell, and never more cells than pieces several times over.
  double cell = std::max({widest, std::sqrt(w * h / n), std::max(w, h) / n, 1e-300});
  PieceGrid g{all.x0, all.y0, cell, 0, 0, {}, {}};
  g.nx = std::max(1L, static_cast<long>(std::min(w / cell + 1, 4 * n + 1)));
  g.ny = std::max(1L, static_cast<long>(std::min(h / cell + 1, 4 * n + 1)));
  std::vector<int> count(static_cast<std::size_t>(g.nx * g.ny) + 1, 0);
  const auto each_cell = [&g](const Box& b, const std::function<void(long)>& f) {
    for (long y = g.row(b.y0); y <= g.row(b.y1); ++y) {
      for (long x = g.column(b.x0); x <= g.column(b.x1); ++x) f(y * g.nx + x);
    }
  };
  for (const Box& b : boxes)
    each_cell(b, [&count](long c) { ++count[static_cast<std::size_t>(c) + 1]; });
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  g.start = count;
  g.pieces.resize(static_cast<std::size_t>(count.back()));
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    each_cell(boxes[i], [&](long c) {
      g.pieces[static_cast<std::size_t>(count[static_cast<std::size_t>(c)]++)] =
          static_cast<int>(i);
    });
  }
  return g;
}

// The parts of `e` outside every piece but those it touches by construction.
// `removed` is room of the caller's, reused from edge to edge.
void clip(const Edge& e, const std::vector<Piece>& pieces, const std::vector<Box>& boxes,
          const PieceGrid& g, std::vector<int>& stamp, int mark, double eps, double join,
          std::vector<Span>& removed, std::vector<Edge>& kept) {
  const Box eb = box_of(e);
  const double total = e.arc ? e.sweep : 1;
  removed.clear();
  for (long y = g.row(eb.y0); y <= g.row(eb.y1); ++y) {
    for (long x = g.column(eb.x0); x <= g.column(eb.x1); ++x) {
      const long c = y * g.nx + x;
      for (int k = g.start[static_cast<std::size_t>(c)];
           k < g.start[static_cast<std::size_t>(c) + 1]; ++k) {
        const int i = g.pieces[static_cast<std::size_t>(k)];
        if (stamp[static_cast<std::size_t>(i)] == mark) continue;
        stamp[static_cast<std::size_t>(i)] = mark;
        if (std::find(e.touching.begin(), e.touching.end(), i) != e.touching.end()) continue;
        if (!overlap(eb, boxes[static_cast<std::size_t>(i)])) continue;
        const Piece& p = pieces[static_cast<std::size_t>(i)];
        if (!e.arc) {
          const Span s = p.disc ? segment_in_disc(e, p, eps) : segment_in_polygon(e, p, i, eps);
          if (s.lo < s.hi) removed.push_back(s);
        } else {
          for (const Span& s : p.disc ? arc_in_disc(e, p, i, eps) : arc_in_polygon(e, p, eps)) {
            if (s.lo < total) removed.push_back({s.lo, std::min(s.hi, total)});
          }
        }
      }
    }
  }
  std::sort(removed.begin(), removed.end(),
            [](const Span& a, const Span& b) { return a.lo < b.lo; });
  const double scale = e.arc ? e.r : length(e.b - e.a);
  const auto keep = [&](double lo, double hi) {
    if ((hi - lo) * scale <= join) return;
    Edge part = e;
    if (e.arc) {
      part.start = e.start + lo;
      part.sweep = hi - lo;
      part.a = lo == 0 ? e.a : offset(e.c, part.start, e.r);
      part.b = hi == total ? e.b : offset(e.c, part.start + part.sweep, e.r);
    } else {
      const Point d = e.b - e.a;
      part.a = lo == 0 ? e.a : e.a + lo * d;
      part.b = hi == total ? e.b : e.a + hi * d;
    }
    kept.push_back(part);
  };
  double at = 0;
  for (const Span& s : removed) {
    if (s.lo > at) keep(at, s.lo);
    at = std::max(at, s.hi);
    if (at >= total) return;
  }
  keep(at, total);
}

// Each edge's successor: the edge whose start is nearest its end.
std::vector<int> successors(const std::vector<Edge>& edges, double join, double join_far) {
  const double cell = 2 * join;
  // The starts by grid cell, for looking up those near a point.
  struct Start {
    double x, y;  // cell numbers, kept as doubles: coordinates may be far past any integer range
    int edge;
    bool operator<(const Start& o) const { return x != o.x ? x < o.x : y < o.y; }
  };
  std::vector<Start> starts;
  starts.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Point a = edges[i].a;
    starts.push_back(
        {std::floor(a.x / cell) + 0.0, std::floor(a.y / cell) + 0.0, static_cast<int>(i)});
  }
  std::sort(starts.begin(), starts.end());
  std::vector<int> next(edges.size(), -1);
  std::vector<char> taken(edges.size(), 0);
  std::vector<int> loose;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Point end = edges[i].b;
    const double cx = std::floor(end.x / cell), cy = std::floor(end.y / cell);
    int best = -1;
    double best_d = join;
    // The nine cells round the end's, in the order of the sorted starts: from
    // the lowest to the highest, those of the three rows in between.
    const double y0 = cy - 1 + 0.0, y1 = cy + 1 + 0.0;
    const Start low{cx - 1 + 0.0, y0, 0}, high{cx + 1 + 0.0, y1, 0};
    for (auto at = std::lower_bound(starts.begin(), starts.end(), low);
         at != starts.end() && !(high < *at); ++at) {
      if (at->y < y0 || at->y > y1) continue;
      const int j = at->edge;
      const double d = length(edges[static_cast<std::size_t>(j)].a - end);
      if (taken[static_cast<std::size_t>(j)] || d > best_d) continue;
      if (j == static_cast<int>(i) && !(edges[i].arc && edges[i].sweep > PAI)) continue;
      if (d < best_d || best < 0) {
        best = j;
        best_d = d;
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

// Whether `e` goes on from `last` as one edge: lines straight on, arcs on
// the same circle; and if so, makes `last` reach as far.
bool absorbed(Edge& last, const Edge& e, double eps) {
  if (e.arc != last.arc) return false;
  if (e.arc) {
    if (e.c != last.c || e.r != last.r || last.sweep + e.sweep > 2 * PAI) return false;
    last.sweep += e.sweep;
  } else {
    const Point d1 = last.b - last.a, d2 = e.b - e.a;
    const double len = length(e.b - last.a);
    if (!(len > 0 && dot(d1, d2) > 0 &&
          std::fabs(cross(e.b - last.a, last.b - last.a)) / len <= eps)) {
      return false;
    }
  }
  last.b = e.b;
  return true;
}

// Edges that go on into each other become one, round the ring's seam too.
void merge_continuing(Ring& ring, double eps) {
  std::vector<Edge>& edges = ring.edges;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (kept > 0 && absorbed(edges[kept - 1], edges[i], eps)) continue;
    edges[kept++] = edges[i];
  }
  edges.resize(kept);
  if (ring.closed && edges.size() > 1) {
    Edge last = edges.back();
    if (absorbed(last, edges.front(), eps)) {
      edges.front() = last;
      edges.pop_back();
    }
  }
}

}  // namespace

Piece disc_piece(Point c, double r) { return {true, c, r, {}, 0}; }

Piece polygon_piece(std::initializer_list<Point> corners) {
  Piece p{false, {0, 0}, 0, {}, 0};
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

std::vector<Ring> union_boundary(std::vector<Piece> pieces, std::vector<Edge> candidates,
                                 double scale) {
  std::vector<Ring> rings;
  if (pieces.empty() || candidates.empty()) return rings;
  const double eps = kCoincident * scale, join = kJoin * scale;
  std::vector<Box> boxes;
  boxes.reserve(pieces.size());
  for (const Piece& p : pieces) boxes.push_back(box_of(p));
  const PieceGrid g = grid_of(boxes);
  std::vector<int> stamp(pieces.size(), -1);
  std::vector<Edge> kept;
  kept.reserve(candidates.size() + candidates.size() / 4);
  std::vector<Span> removed;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    clip(candidates[i], pieces, boxes, g, stamp, static_cast<int>(i), eps, join, removed, kept);
  }
  // Only the kept edges are needed from here: a long chain's pieces and
  // candidates are most of its memory.
  std::vector<Piece>().swap(pieces);
  std::vector<Edge>().swap(candidates);

  const std::vector<int> next = successors(kept, join, kJoinFar * scale);
  // Paths that did not close first, from their first edges, then the rings.
  std::vector<char> follows(kept.size(), 0), used(kept.size(), 0);
  for (const int j : next) {
    if (j >= 0) follows[static_cast<std::size_t>(j)] = 1;
  }
  for (const bool closed : {false, true}) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (used[i] || (!closed && follows[i])) continue;
      Ring ring{{}, false};
      std::size_t count = 0;
      for (int j = static_cast<int>(i);
           j >= 0 && !used[static_cast<std::size_t>(j)] && count <= kept.size();
           j = next[static_cast<std::size_t>(j)]) {
        ++count;
        if (next[static_cast<std::size_t>(j)] == static_cast<int>(i)) break;
      }
      ring.edges.reserve(count);
      int j = static_cast<int>(i);
      for (; j >= 0 && !used[static_cast<std::size_t>(j)]; j = next[static_cast<std::size_t>(j)]) {
        used[static_cast<std::size_t>(j)] = 1;
        ring.edges.push_back(std::move(kept[static_cast<std::size_t>(j)]));
      }
      ring.closed = j == static_cast<int>(i);
      merge_continuing(ring, eps);
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

}  // namespace penstroke

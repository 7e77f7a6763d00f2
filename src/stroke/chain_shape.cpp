#include "stroke/chain_shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace penstroke {

namespace {

// A vertex of the chain closer than this fraction of its length to where a
// tip circle's centre is put is that centre: a segment of next to no length
// has no direction to draw by.
constexpr double kSpineStep = 1e-9;

// The spine: where the half-width is r0 + (r1 - r0) s / S, and its radii.
struct Spine {
  std::vector<Point> w;     // its points
  std::vector<double> rho;  // the half-width at each
};

// The lengths along the chain at its points.
std::vector<double> lengths_along(const std::vector<Point>& v) {
  std::vector<double> s(v.size(), 0.0);
  for (std::size_t i = 1; i < v.size(); ++i) s[i] = s[i - 1] + length(v[i] - v[i - 1]);
  return s;
}

Point at_length(const std::vector<Point>& v, const std::vector<double>& s, double a) {
  const auto it = std::upper_bound(s.begin(), s.end(), a);
  std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - s.begin() - 1));
  i = std::min(i, v.size() - 2);
  return v[i] + ((a - s[i]) / (s[i + 1] - s[i])) * (v[i + 1] - v[i]);
}

// The chain itself, radii linear in the length along it.
Spine whole_chain(const std::vector<Point>& v, const std::vector<double>& s, double r0, double r1) {
  const double total = s.back();
  Spine sp{v, std::vector<double>(v.size())};
  for (std::size_t j = 0; j < v.size(); ++j) sp.rho[j] = r0 + (r1 - r0) * (s[j] / total);
  sp.rho.back() = r1;
  return sp;
}

// The chain with its ends moved in by r0 and r1 along it, for tip circles
// that sit inside the stroke.
Spine inside_tips(const std::vector<Point>& v, const std::vector<double>& s, double r0, double r1) {
  const double total = s.back(), from = r0, to = total - r1, span = to - from;
  const double step = kSpineStep * total;
  Spine sp;
  sp.w.push_back(at_length(v, s, from));
  sp.rho.push_back(r0);
  for (std::size_t j = 1; j + 1 < v.size(); ++j) {
    if (s[j] <= from + step || s[j] >= to - step) continue;
    sp.w.push_back(v[j]);
    sp.rho.push_back(r0 + (r1 - r0) * ((s[j] - from) / span));
  }
  sp.w.push_back(at_length(v, s, to));
  sp.rho.push_back(r1);
  return sp;
}

// A stretch of a vertex circle, counter-clockwise from a to b.
struct ArcPart {
  double start, sweep;
  Point a, b;
};

// What two stretches of one circle have in common: none, one or two stretches.
std::vector<ArcPart> common(const ArcPart& x, const ArcPart& y) {
  std::vector<ArcPart> out;
  double o = std::fmod(y.start - x.start, kTwoPi);
  if (o < 0) o += kTwoPi;
  for (const double shift : {0.0, -kTwoPi}) {
    const double lo = std::max(0.0, o + shift), hi = std::min(x.sweep, o + shift + y.sweep);
    if (hi <= lo) continue;
    out.push_back({x.start + lo, hi - lo, lo == 0 ? x.a : y.a, hi == x.sweep ? x.b : y.b});
  }
  return out;
}

struct Built {
  std::vector<Piece> pieces;
  std::vector<Edge> candidates;
};

// Round and pointed ends: every spine segment is the convex hull of its two
// vertex circles: their outer tangents, and the arcs beyond the chords
// between the touching points. A point of a vertex circle is on the area's
// boundary only where it is on the boundary of every hull that holds the
// circle, so of each circle only those stretches are candidates.
void build_round(const Spine& sp, bool closed, bool pointed, double r0, double r1, double span,
                 Point start_end, Point last_end, bool outline, ChainStroke& out, Built& b) {
  const std::size_t segments = sp.w.size() - 1;
  std::vector<Circle>& circles = out.circles;
  const std::size_t vertices = closed ? segments : segments + 1;
  for (std::size_t k = 0; k < vertices; ++k) circles.push_back({sp.w[k].x, sp.w[k].y, sp.rho[k]});
  // A loop whose radii differ has two circles at its first point: the thin
  // end runs into the thick start.
  std::size_t last_circle = closed ? 0 : segments;
  if (closed && r0 != r1) {
    last_circle = circles.size();
    circles.push_back({sp.w[0].x, sp.w[0].y, r1});
  }
  const auto circle_at_end = [&](std::size_t i) { return i + 1 == segments ? last_circle : i + 1; };
  const double alpha = std::asin((r0 - r1) / span), phi = PAI * 0.5 - alpha;
  // The outer tangents of a segment touch its circles at these points.
  struct Touch {
    double theta;
    Point la, ra, lb, rb;
  };
  const auto touch = [&](std::size_t i) {
    const Circle& ca = circles[i];
    const Circle& cb = circles[circle_at_end(i)];
    const Point pa{ca.x, ca.y}, pb{cb.x, cb.y};
    const double theta = direction(pb - pa);
    return Touch{theta, offset(pa, theta + phi, ca.r), offset(pa, theta - phi, ca.r),
                 offset(pb, theta + phi, cb.r), offset(pb, theta - phi, cb.r)};
  };
  // A pointed tip runs from the tangent points back to the chain's end
  // while that end lies behind the chord between them and within the
  // tangents: a chain that doubles back or turns off within its tip leaves
  // no point to draw to, and ends round instead.
  const auto points_back = [](const Touch& t, Point end, bool first) {
    const Point from = first ? t.la : t.rb, to = first ? t.ra : t.lb;
    return cross(to - from, end - from) < 0 && cross(t.rb - t.ra, end - t.ra) >= 0 &&
           cross(t.la - t.lb, end - t.lb) >= 0;
  };
  const bool tip_pointed[2] = {
      pointed && !closed && points_back(touch(0), start_end, true),
      pointed && !closed && points_back(touch(segments - 1), last_end, false)};
  // Pointed tips: the tip circles are not part of the area.
  const auto in_area = [&](std::size_t k) {
    return !(k == 0 && tip_pointed[0]) && !(k == segments && !closed && tip_pointed[1]);
  };

  std::vector<int> disc_of(circles.size(), -1);
  for (std::size_t k = 0; k < circles.size(); ++k) {
    if (!in_area(k) || circles[k].r <= 0) continue;
    disc_of[k] = static_cast<int>(b.pieces.size());
    b.pieces.push_back(disc_piece({circles[k].x, circles[k].y}, circles[k].r));
  }

  // Each circle is held by one hull or two: their stretches of it, and them.
  struct Held {
    ArcPart arc[2];
    int hull[2] = {-1, -1};
    int count = 0;
    void add(const ArcPart& a, int h) {
      arc[count] = a;
      hull[count++] = h;
    }
  };
  std::vector<Held> held(outline ? circles.size() : 0);
  Point first_l{}, first_r{}, last_l{}, last_r{};
  int first_quad = -1, last_quad = -1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Circle& ca = circles[i];
    const Circle& cb = circles[circle_at_end(i)];
    const Touch t = touch(i);
    const double theta = t.theta;
    const Point la = t.la, ra = t.ra, lb = t.lb, rb = t.rb;
    const bool pointed_here = (i == 0 && tip_pointed[0]) || (i + 1 == segments && tip_pointed[1]);
    const int quad = static_cast<int>(b.pieces.size());
    b.pieces.push_back(polygon_piece({ra, rb, lb, la}));
    const int da = disc_of[i], db = disc_of[circle_at_end(i)];
    if (outline) {
      b.candidates.push_back(line_edge(ra, rb, quad, {quad, da, db}));
      b.candidates.push_back(line_edge(lb, la, quad, {quad, da, db}));
      // A pointed tip's segment is no hull: the tip circle's back is not
      // in the area, so the circle after it may show behind its chord.
      if (!pointed_here) {
        held[i].add({theta + phi, kTwoPi - 2 * phi, la, ra}, quad);
        held[circle_at_end(i)].add({theta - phi, 2 * phi, rb, lb}, quad);
      }
    }
    out.solids.push_back({Solid::quadrilateral, {la, ra, rb, lb}, {}, 0, 0});
    if (circle_at_end(i) != last_circle || closed) {
      const Circle& c = circles[circle_at_end(i)];
      out.solids.push_back({Solid::arc, {}, c, 0, kTwoPi});
    }
    if (i == 0) {
      first_l = la;
      first_r = ra;
      first_quad = quad;
      if (!closed && !tip_pointed[0])
        out.solids.insert(out.solids.begin(), {Solid::arc, {}, ca, theta + phi, theta - phi});
    }
    if (i + 1 == segments) {
      last_l = lb;
      last_r = rb;
      last_quad = quad;
      if (!closed && !tip_pointed[1])
        out.solids.push_back({Solid::arc, {}, cb, theta - phi, theta + phi});
    }
  }
  if (closed && r0 != r1) out.solids.push_back({Solid::arc, {}, circles[0], 0, kTwoPi});

  for (std::size_t k = 0; k < held.size(); ++k) {
    const Held& h = held[k];
    if (disc_of[k] < 0) continue;
    // Held by no hull (beside pointed tips): the whole circle.
    const Point east = offset({circles[k].x, circles[k].y}, 0, circles[k].r);
    const std::vector<ArcPart> parts = h.count == 0 ? std::vector<ArcPart>{{0, kTwoPi, east, east}}
                                       : h.count == 1 ? std::vector<ArcPart>{h.arc[0]}
                                                      : common(h.arc[0], h.arc[1]);
    for (const ArcPart& p : parts) {
      b.candidates.push_back(arc_edge({circles[k].x, circles[k].y}, circles[k].r, p.start, p.sweep,
                                      p.a, p.b, disc_of[k], {disc_of[k], h.hull[0], h.hull[1]}));
    }
  }

  {
    // The triangle from a tip's tangent points to the chain's end, which
    // lies beyond the chord between them (points_back): its chord faces the
    // quadrilateral's end, inside, so only its two sides are candidates.
    const auto tip = [&](Point from, Point end, Point to, int quad, bool first) {
      const int at = static_cast<int>(b.pieces.size());
      // Counter-clockwise: from the left tangent point at the start, from
      // the right one at the end.
      const Point p = first ? to : from, q = first ? from : to;
      b.pieces.push_back(polygon_piece({p, end, q}));
      if (outline) {
        b.candidates.push_back(line_edge(p, end, at, {at, quad, -1}));
        b.candidates.push_back(line_edge(end, q, at, {at, quad, -1}));
      }
    };
    if (tip_pointed[0]) {
      tip(first_r, start_end, first_l, first_quad, true);
      out.solids.insert(out.solids.begin(),
                        {Solid::triangle, {first_l, first_r, start_end}, {}, 0, 0});
    }
    if (tip_pointed[1]) {
      tip(last_r, last_end, last_l, last_quad, false);
      out.solids.push_back({Solid::triangle, {last_l, last_r, last_end}, {}, 0, 0});
    }
  }
}

// A polygon piece, its solid and, when an outline is wanted, its sides as
// candidates. A join flush with the quadrilaterals it joins has its two
// sides from the vertex on their ends, facing them: never on the boundary.
void add_polygon(Built& b, ChainStroke& out, bool outline, bool join,
                 std::initializer_list<Point> corners) {
  const int at = static_cast<int>(b.pieces.size());
  b.pieces.push_back(polygon_piece(corners));
  const Piece& p = b.pieces.back();
  for (int j = join ? 1 : 0; outline && j < (join ? p.n - 1 : p.n); ++j) {
    b.candidates.push_back(line_edge(p.corners[static_cast<std::size_t>(j)],
                                     p.corners[static_cast<std::size_t>((j + 1) % p.n)], at,
                                     {at, -1, -1}));
  }
  Solid s{p.n == 3 ? Solid::triangle : Solid::quadrilateral, p.corners, {}, 0, 0};
  out.solids.push_back(s);
}

// Where the lines a + t da and b + s db cross, when they do ahead of a and
// behind b, within kMiterLimit radii of v.
bool miter_point(Point a, Point da, Point b, Point db, Point v, double r, Point& m) {
  const double den = cross(da, db);
  if (den == 0) return false;
  const double t = cross(b - a, db) / den, s = cross(b - a, da) / den;
  if (!(t >= 0 && s <= 0)) return false;
  m = a + t * da;
  return length(m - v) <= kMiterLimit * r;
}

// Square ends: a quadrilateral along each segment, cut square at both ends,
// and at each vertex a miter or bevel on the outer side.
void build_square(const Spine& sp, bool closed, double r0, double r1, bool outline,
                  ChainStroke& out, Built& b) {
  const std::size_t segments = sp.w.size() - 1;
  std::vector<Point> left0(segments), right0(segments), left1(segments), right1(segments),
      normal(segments);
  for (std::size_t k = 0; k < sp.w.size(); ++k)
    out.circles.push_back({sp.w[k].x, sp.w[k].y, sp.rho[k]});
  if (closed) out.circles.pop_back();
  for (std::size_t i = 0; i < segments; ++i) {
    const Point d = sp.w[i + 1] - sp.w[i];
    const double len = length(d);
    normal[i] = {-d.y / len, d.x / len};
    left0[i] = sp.w[i] + sp.rho[i] * normal[i];
    right0[i] = sp.w[i] - sp.rho[i] * normal[i];
    left1[i] = sp.w[i + 1] + sp.rho[i + 1] * normal[i];
    right1[i] = sp.w[i + 1] - sp.rho[i + 1] * normal[i];
  }
  // `flush`: the radius is that of both quadrilaterals' ends.
  const auto join = [&](std::size_t before, std::size_t after, Point v, double r, bool flush) {
    const Point u0{normal[before].y, -normal[before].x}, u1{normal[after].y, -normal[after].x};
    const double turning = cross(u0, u1);
    if (turning == 0) return;
    // The outer side: on the right of a left turn.
    const double side = turning > 0 ? -1 : 1;
    const Point a = v + (side * r) * normal[before], c = v + (side * r) * normal[after];
    const Point da = side > 0 ? left1[before] - left0[before] : right1[before] - right0[before];
    const Point dc = side > 0 ? left1[after] - left0[after] : right1[after] - right0[after];
    Point m;
    const bool miter = miter_point(a, da, c, dc, v, r, m);
    // Counter-clockwise from the vertex.
    const Point first = side < 0 ? a : c, last = side < 0 ? c : a;
    if (miter) {
      add_polygon(b, out, outline, flush, {v, first, m, last});
    } else {
      add_polygon(b, out, outline, flush, {v, first, last});
    }
  };
  for (std::size_t i = 0; i < segments; ++i) {
    add_polygon(b, out, outline, false, {right0[i], right1[i], left1[i], left0[i]});
    // The solid in the corner order a single stroke writes.
    out.solids.back().corners = {left0[i], right0[i], right1[i], left1[i]};
    if (i + 1 < segments) join(i, i + 1, sp.w[i + 1], sp.rho[i + 1], true);
  }
  if (closed) join(segments - 1, 0, sp.w[0], std::max(r0, r1), r0 == r1);
}

bool all_finite(const Built& b, const ChainStroke& out) {
  for (const Piece& p : b.pieces) {
    if (p.n == 0 && (!finite(p.disc.c) || !std::isfinite(p.disc.r))) return false;
    for (int j = 0; j < p.n; ++j) {
      if (!finite(p.corners[static_cast<std::size_t>(j)])) return false;
    }
  }
  for (const Circle& c : out.circles) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.r)) return false;
  }
  return true;
}

}  // namespace

ChainStroke chain_stroke(const Chain& chain, int mode, double r0, double r1, bool outline,
                         UnionStats* stats) {
  ChainStroke out{false, false, 0, {}, {}, {}};
  const std::vector<Point>& v = chain.points;
  const std::vector<double> s = lengths_along(v);
  out.length = s.back();
  double scale = std::max(r0, r1);
  for (const Point p : v) {
    if (!finite(p)) return out;
    scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
  }
  if (!std::isfinite(out.length) || !(out.length > 0) || r0 < 0 || r1 < 0 || (r0 == 0 && r1 == 0) ||
      mode < 1) {
    return out;
  }
  Built b;
  if (mode == 1) {
    build_square(whole_chain(v, s, r0, r1), chain.closed, r0, r1, outline, out, b);
  } else {
    // Any shape past the pointed one is measured as a round one, as for a
    // single stroke, and drawn as none.
    out.too_close = 2 * r0 >= out.length || 2 * r1 >= out.length;
    if (out.too_close || mode > 3) return out;
    const Spine sp = chain.closed ? whole_chain(v, s, r0, r1) : inside_tips(v, s, r0, r1);
    const double span = chain.closed ? out.length : out.length - r0 - r1;
    build_round(sp, chain.closed, mode == 3, r0, r1, span, v.front(), v.back(), outline, out, b);
  }
  if (!all_finite(b, out)) {
    out.circles.clear();
    out.solids.clear();
    return out;
  }
  out.drawn = true;
  if (outline) out.outline = union_boundary(b.pieces, b.candidates, scale, stats);
  return out;
}

}  // namespace penstroke

#include "stroke/chain_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "stroke/curve_band.h"
#include "stroke/curve_sides.h"
#include "stroke/curve_stroke.h"
#include "stroke/profile_sides.h"
#include "stroke/spine.h"
#include "stroke/trig.h"

namespace penstroke {

namespace {

// A vertex of the chain closer than this fraction of its length to where a
// tip circle's centre is put is that centre: a segment of next to no length
// has no direction to draw by.
constexpr double kSpineStep = 1e-9;

// How near a profile's radius is followed along the spine, as a fraction of
// the larger radius: the sides then keep within a tenth of the 1e-4 an
// outline may stray.
constexpr double kProfileFollow = 1e-5;

// How near the arcs drawn for a profile's side keep to the true side, as a
// fraction of the larger radius: a quarter of the 1e-4 an outline may stray,
// the rest left to the points the side is found through.
constexpr double kSideFit = 2.5e-5;

// How far a curve's chords may stray from it, as a fraction of the larger
// radius: the union's sides along it then lie within this of the true
// sides, and a stretch of them within kCurveNear is taken to be on one.
constexpr double kCurveSag = 1e-5;
constexpr double kCurveNear = 4e-5;

// Half the distance from 1 to the next double: the relative rounding of one
// operation.
constexpr double kRoundoff = 1.1102230246251565e-16;

// A joint goes straight on when it lies within the rounding of the numbers
// of the line through its neighbours: a unit of the host's last decimal,
// or, far out, this many roundings of the coordinates' doubles (a point
// the host wrote is the double nearest its digits, and two such points
// round again into a third's line).
constexpr double kStraightRoundings = 8;

// How far from the true boundary a line of the outline that stands for
// several nearly straight stretches may pass, as a fraction of the larger
// radius: a tenth of what the outline promises.
constexpr double kMergeFraction = 1e-5;

// A stretch of a vertex circle, counter-clockwise from a to b.
struct ArcPart {
  double start, sweep;
  Point a, b;
};

// A few stretches of one circle, held without allocating: what a vertex
// circle keeps of two hulls and a tip's front is at most four.
struct ArcParts {
  ArcPart part[4];
  std::size_t n = 0;
  ArcParts() = default;
  ArcParts(std::initializer_list<ArcPart> parts) {
    for (const ArcPart& p : parts) push_back(p);
  }
  void push_back(const ArcPart& p) {
    if (n < 4) part[n++] = p;
  }
  std::size_t size() const { return n; }
  bool empty() const { return n == 0; }
  const ArcPart& operator[](std::size_t i) const { return part[i]; }
  const ArcPart* begin() const { return part; }
  const ArcPart* end() const { return part + n; }
};

// What two stretches of one circle have in common: none, one or two stretches.
ArcParts common(const ArcPart& x, const ArcPart& y) {
  ArcParts out;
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
  Candidates candidates;
  // Solids that are not written are folded as they are made (fold_solids),
  // judged where they will lie: `origin` is the chain's own frame's.
  bool keep_solids = true;
  Point origin{};
};

void fold_solids(std::vector<Solid>& solids, const Built& b);

// A piece of the spine drawn as one sector of a ring, `on`: an arc of the
// circle (c, r) at an even width, counter-clockwise where `ccw`.
struct RingArc {
  bool on = false;
  Point c{};
  double r = 0;
  bool ccw = true;
};

// How a piece near a pointed tip stands to the chord between the tip's
// tangent points: wholly in front of it, cut by it with what lies behind
// inside the tip circle, wholly behind inside the tip circle, or reaching
// out of the tip circle behind it (the chain turns off within its tip).
enum class Cut { none, cut, gone, outside };

// A tip's chord: the line from `from` to `to` with the stroke ahead on its
// left, and the tip circle behind it.
struct Chord {
  Point from, to;
  Circle tip;
  double eps;  // slack for points on the tip circle by construction

  Point inward() const {
    const Point d = to - from;
    const double len = length(d);
    return {-d.y / len, d.x / len};
  }
  double ahead(Point p) const { return dot(inward(), p - from); }
  bool in_tip(Point p) const { return length(p - Point{tip.x, tip.y}) <= tip.r + eps; }

  // The front of circle c as an arc, counter-clockwise from `start` by
  // `sweep`, ending where it crosses the chord's line.
  ArcPart front_of(const Circle& c) const {
    const Point n = inward(), centre{c.x, c.y};
    const double beta = direction(n), h = trig::acos(std::clamp(-ahead(centre) / c.r, -1.0, 1.0));
    return {beta - h, 2 * h, offset(centre, beta - h, c.r), offset(centre, beta + h, c.r)};
  }

  Cut cut_of(const Circle& c) const {
    const Point centre{c.x, c.y}, tip_centre{tip.x, tip.y};
    const double d = ahead(centre);
    if (d >= c.r) return Cut::none;
    const double far = length(centre - tip_centre) + c.r;
    if (d <= -c.r) return far <= tip.r + eps ? Cut::gone : Cut::outside;
    const ArcPart f = front_of(c);
    if (!in_tip(f.a) || !in_tip(f.b)) return Cut::outside;
    // Of the circle's points behind the line, the farthest from the tip's
    // centre is the circle's far point when that lies behind, else where
    // the circle crosses the line.
    const Point away = centre - tip_centre;
    const double gap = length(away);
    if (gap > 0 && ahead(centre + (c.r / gap) * away) < 0 && far > tip.r + eps) return Cut::outside;
    return Cut::cut;
  }

  // A quadrilateral near the tip must lie wholly in front of the chord.
  bool clear_of(const std::array<Point, 4>& corners) const {
    for (const Point p : corners) {
      if (ahead(p) < -eps) return false;
    }
    return true;
  }
};

// Round and pointed ends: every spine segment is the convex hull of its two
// vertex circles: their outer tangents, and the arcs beyond the chords
// between the touching points. A point of a vertex circle is on the area's
// boundary only where it is on the boundary of every hull that holds the
// circle, so of each circle only those stretches are candidates.
//
// A pointed tip replaces what the pieces near it along the spine put in
// the tip circle behind the chord of its tangent points with the triangle
// from those points to the chain's end; pieces farther along that pass
// there stay. Near is where a vertex disc would reach the tip circle were
// the spine straight: its length from the tip's centre below the two radii.
//
// Along curves (`smooth`: the points sampled inside one) each segment takes
// its own tangents, and a vertex disc whose solid would add no more than
// `gap` beyond the two quadrilaterals it joins is not written. A segment
// `rings` marks is an arc at an even width: its hull is a sector of a ring
// between its two discs, with the arc's tangents at its ends, and its two
// sides are arcs about the arc's centre.
void build_round(const Spine& sp, const std::vector<double>& rho, const WidthLaw& law,
                 bool pointed, Point start_end, Point last_end, double eps, bool outline,
                 ChainStroke& out, Built& b, const std::vector<bool>& smooth = {},
                 double gap = 0, const std::vector<bool>& banded = {},
                 const std::vector<RingArc>& rings = {}) {
  const bool closed = sp.closed;
  const double r0 = law.first(), r1 = law.last();
  const std::size_t segments = pieces_of(sp);
  std::vector<Circle>& circles = out.circles;
  const std::size_t vertices = closed ? segments : segments + 1;
  // Room for what a chain of this many segments holds, near enough: a
  // vector that doubles as it fills can take twice the room at the end.
  circles.reserve(vertices + 1);
  b.pieces.reserve(vertices + segments + 3);
  if (b.keep_solids) out.solids.reserve(2 * segments + 4);
  if (outline) b.candidates.reserve(2 * segments + vertices + 5);
  for (std::size_t k = 0; k < vertices; ++k) {
    circles.push_back({sp.points[k].x, sp.points[k].y, rho[k]});
  }
  // A loop whose radii differ has two circles at its first point: the thin
  // end runs into the thick start.
  std::size_t last_circle = closed ? 0 : segments;
  if (closed && r0 != r1) {
    last_circle = circles.size();
    circles.push_back({sp.points[0].x, sp.points[0].y, r1});
  }
  const auto circle_at_end = [&](std::size_t i) { return i + 1 == segments ? last_circle : i + 1; };
  const double alpha = trig::asin(law.fall), phi = PAI * 0.5 - alpha;
  // The angle off each segment's direction at which its outer tangents
  // touch its circles: the taper's own all along, else the segment's. A
  // segment whose one disc holds the other (the radius changes by its
  // length or more) has no tangents: it is that disc, and its touching
  // points are taken square to it.
  std::vector<double> phis(segments, phi);
  std::vector<bool> swallowed(segments, false);
  if (law.profile != Profile::straight || !smooth.empty()) {
    for (std::size_t i = 0; i < segments; ++i) {
      const Circle& ca = circles[i];
      const Circle& cb = circles[circle_at_end(i)];
      const double fall = (ca.r - cb.r) / length(Point{cb.x - ca.x, cb.y - ca.y});
      swallowed[i] = !(std::fabs(fall) < 1);
      phis[i] = PAI * 0.5 - (swallowed[i] ? 0 : trig::asin(fall));
    }
  }
  // The outer tangents of a segment touch its circles at these points;
  // `theta` is its direction at its start, `theta_end` at its end.
  struct Touch {
    double theta, theta_end;
    Point la, ra, lb, rb;
  };
  const auto ring_at = [&](std::size_t i) { return i < rings.size() && rings[i].on; };
  const auto touch = [&](std::size_t i) {
    const Circle& ca = circles[i];
    const Circle& cb = circles[circle_at_end(i)];
    const Point pa{ca.x, ca.y}, pb{cb.x, cb.y};
    if (ring_at(i)) {
      // Square to the arc at both ends: on the radii through them.
      const RingArc& q = rings[i];
      const double aa = direction(pa - q.c), ab = direction(pb - q.c);
      const double left = q.ccw ? q.r - ca.r : q.r + ca.r, right = q.ccw ? q.r + ca.r : q.r - ca.r;
      const double quarter = q.ccw ? PAI * 0.5 : -PAI * 0.5;
      return Touch{aa + quarter,          ab + quarter,          offset(q.c, aa, left),
                   offset(q.c, aa, right), offset(q.c, ab, left), offset(q.c, ab, right)};
    }
    const double theta = direction(pb - pa), phi = phis[i];
    // Each side's direction once, for both its circles (as offset() takes it).
    const Point left = unit(theta + phi), right = unit(theta - phi);
    return Touch{theta, theta, pa + ca.r * left, pa + ca.r * right, pb + cb.r * left,
                 pb + cb.r * right};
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
  bool tip_pointed[2] = {pointed && !closed && points_back(touch(0), start_end, true),
                         pointed && !closed && points_back(touch(segments - 1), last_end, false)};

  // The pieces near each pointed tip: vertices [1, near_start) and
  // (near_end, segments - 1], with the segments that start, or end, there.
  std::size_t near_start = 1, near_end = segments;
  if (tip_pointed[0]) {
    while (near_start < segments && sp.along[near_start] - sp.along[0] < rho[0] + rho[near_start])
      ++near_start;
  }
  if (tip_pointed[1]) {
    while (near_end > 1 && sp.along[segments] - sp.along[near_end - 1] < rho[segments] + rho[near_end - 1])
      --near_end;
  }
  // A piece near both tips: the chain is too short for its points.
  if (tip_pointed[0] && tip_pointed[1] && near_start > near_end) {
    tip_pointed[0] = tip_pointed[1] = false;
  }
  std::vector<Cut> cut(vertices, Cut::none);
  std::vector<int> cut_by(vertices, -1);  // the tip whose chord cuts a vertex disc
  Chord chords[2];
  for (int end = 0; end < 2; ++end) {
    if (!tip_pointed[end]) continue;
    const Touch t = touch(end == 0 ? 0 : segments - 1);
    const std::size_t tip = end == 0 ? 0 : segments;
    chords[end] = end == 0 ? Chord{t.la, t.ra, circles[tip], eps} : Chord{t.rb, t.lb, circles[tip], eps};
    const Chord& chord = chords[end];
    const std::size_t from = end == 0 ? 1 : near_end, to = end == 0 ? near_start : segments;
    bool fits = true;
    for (std::size_t k = from; k < to && fits; ++k) {
      const Cut c = chord.cut_of(circles[k]);
      fits = c != Cut::outside;
      cut[k] = c;
      cut_by[k] = end;
      // The segment on from the tip's side.
      const Touch q = touch(end == 0 ? k : k - 1);
      fits = fits && chord.clear_of({q.la, q.ra, q.lb, q.rb});
    }
    if (fits) continue;
    tip_pointed[end] = false;
    for (std::size_t k = from; k < to; ++k) {
      cut[k] = Cut::none;
      cut_by[k] = -1;
    }
  }
  // Pointed tips: the tip circles are not part of the area.
  const auto in_area = [&](std::size_t k) {
    return !(k == 0 && tip_pointed[0]) && !(k == segments && !closed && tip_pointed[1]) &&
           !(k < vertices && cut[k] == Cut::gone);
  };

  std::vector<int> disc_of(circles.size(), -1);
  for (std::size_t k = 0; k < circles.size(); ++k) {
    if (!in_area(k) || circles[k].r <= 0) continue;
    disc_of[k] = static_cast<int>(b.pieces.size());
    const Point c{circles[k].x, circles[k].y};
    if (k < vertices && cut[k] == Cut::cut) {
      const Chord& chord = chords[cut_by[k]];
      b.pieces.push_back(cut_disc_piece(c, circles[k].r, chord.from, chord.to));
    } else {
      b.pieces.push_back(disc_piece(c, circles[k].r));
    }
  }
  // A vertex disc's solid: whole, or its front where a tip's chord cuts it.
  const auto disc_solid = [&](std::size_t k) {
    if (k >= vertices || cut[k] == Cut::none) return Solid{Solid::arc, {}, circles[k], 0, kTwoPi};
    const ArcPart f = chords[cut_by[k]].front_of(circles[k]);
    return Solid{Solid::arc, {}, circles[k], f.start, f.start + f.sweep};
  };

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
  // Between segments i and i + 1 along a curve, the quadrilaterals leave
  // uncovered beside their common end only a sliver of the disc there, as
  // deep as its radius times 1 - cos of half their turn.
  const auto covered = [&](std::size_t i) {
    if (smooth.empty()) return false;
    const std::size_t k = i + 1;
    if (k >= segments || k >= smooth.size() || !smooth[k] || cut[k] != Cut::none) return false;
    const Point u0 = sp.points[k] - sp.points[k - 1], u1 = sp.points[k + 1] - sp.points[k];
    const double c = dot(u0, u1) / (length(u0) * length(u1));
    return c > 0 && rho[k] * 0.5 * (1 - c) <= gap;
  };
  Point first_l{}, first_r{}, last_l{}, last_r{};
  int first_quad = -1, last_quad = -1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Circle& ca = circles[i];
    const Circle& cb = circles[circle_at_end(i)];
    const Touch t = touch(i);
    const double theta = t.theta, phi = phis[i];
    const Point la = t.la, ra = t.ra, lb = t.lb, rb = t.rb;
    const bool pointed_here = (i == 0 && tip_pointed[0]) || (i + 1 == segments && tip_pointed[1]);
    const int quad = static_cast<int>(b.pieces.size());
    const int da = disc_of[i], db = disc_of[circle_at_end(i)];
    if (ring_at(i)) {
      const RingArc& q = rings[i];
      // The directions from the centre to the ends, as touch() took them.
      const double quarter = q.ccw ? PAI * 0.5 : -PAI * 0.5;
      const double aa = t.theta - quarter, ab = t.theta_end - quarter;
      const double start = q.ccw ? aa : ab;
      double sweep = q.ccw ? ab - aa : aa - ab;
      if (sweep < 0) sweep += kTwoPi;
      const double inner = q.r - ca.r, outer = q.r + ca.r;
      b.pieces.push_back(sector_piece(q.c, inner, outer, start, sweep));
      if (outline) {
        b.candidates.push_back(arc_edge(q.c, outer, start, sweep, offset(q.c, start, outer),
                                        offset(q.c, start + sweep, outer), quad, {quad, da, db}));
        b.candidates.push_back(arc_edge(q.c, inner, start, sweep, offset(q.c, start, inner),
                                        offset(q.c, start + sweep, inner), quad, {quad, da, db},
                                        true));
        held[i].add({t.theta + PAI * 0.5, PAI, la, ra}, quad);
        held[circle_at_end(i)].add({t.theta_end - PAI * 0.5, PAI, rb, lb}, quad);
      }
    } else {
      b.pieces.push_back(polygon_piece({ra, rb, lb, la}));
    }
    if (outline && !swallowed[i] && !ring_at(i)) {
      b.candidates.push_back(line_edge(ra, rb, quad, {quad, da, db}));
      b.candidates.push_back(line_edge(lb, la, quad, {quad, da, db}));
      // A pointed tip's segment is no hull: the tip circle's back is not
      // in the area, so the circle after it may show behind its chord.
      if (!pointed_here) {
        held[i].add({theta + phi, kTwoPi - 2 * phi, la, ra}, quad);
        held[circle_at_end(i)].add({theta - phi, 2 * phi, rb, lb}, quad);
      }
    }
    const bool in_band = i < banded.size() && banded[i];
    // Inside a band its own solids cover the segments and the discs between
    // them; a disc a tip's chord cuts stays, for its front.
    const bool band_through = in_band && i + 1 < segments && banded[i + 1] && smooth[i + 1] &&
                              cut[i + 1] == Cut::none;
    if (!swallowed[i] && !in_band)
      out.solids.push_back({Solid::quadrilateral, {la, ra, rb, lb}, {}, 0, 0});
    if ((circle_at_end(i) != last_circle || closed) && in_area(circle_at_end(i)) && !band_through) {
      if (!covered(i)) {
        out.solids.push_back(disc_solid(circle_at_end(i)));
      } else {
        // The two quadrilaterals' ends leave a thin wedge open on the
        // outer side of the turn, and overlap on the inner: the hull of
        // the four ends, each side's from the one behind to the one ahead,
        // fills it.
        const Touch next = touch(i + 1);
        const Point way = sp.points[i + 2] - sp.points[i];
        const bool r_ahead = dot(next.ra - rb, way) >= 0, l_ahead = dot(next.la - lb, way) >= 0;
        const Point r_behind = r_ahead ? rb : next.ra, r_front = r_ahead ? next.ra : rb;
        const Point l_behind = l_ahead ? lb : next.la, l_front = l_ahead ? next.la : lb;
        out.solids.push_back({Solid::quadrilateral, {r_behind, r_front, l_front, l_behind}, {}, 0, 0});
      }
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
        out.solids.push_back({Solid::arc, {}, cb, t.theta_end - phi, t.theta_end + phi});
    }
    fold_solids(out.solids, b);
  }
  if (closed && r0 != r1) out.solids.push_back({Solid::arc, {}, circles[0], 0, kTwoPi});

  for (std::size_t k = 0; k < held.size(); ++k) {
    const Held& h = held[k];
    if (disc_of[k] < 0) continue;
    // Held by no hull (beside pointed tips): the whole circle.
    const Point east = offset({circles[k].x, circles[k].y}, 0, circles[k].r);
    ArcParts parts = h.count == 0 ? ArcParts{{0, kTwoPi, east, east}}
                     : h.count == 1 ? ArcParts{h.arc[0]}
                                    : common(h.arc[0], h.arc[1]);
    if (k < vertices && cut[k] == Cut::cut) {
      // Of a cut disc, only its front, and the chord across it.
      const Chord& chord = chords[cut_by[k]];
      const ArcPart front = chord.front_of(circles[k]);
      ArcParts fronts;
      for (const ArcPart& p : parts) {
        for (const ArcPart& q : common(front, p)) fronts.push_back(q);
      }
      parts = fronts;
      // A chord within the tip's own lies where the tip's triangle meets
      // the first piece: inside, never on the boundary.
      const Point d = chord.to - chord.from;
      const auto within = [&](Point p) {
        const double f = dot(p - chord.from, d) / dot(d, d);
        return f >= 0 && f <= 1;
      };
      if (!within(front.a) || !within(front.b))
        b.candidates.push_back(line_edge(front.b, front.a, disc_of[k], {disc_of[k], -1, -1}));
    }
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
// and at each vertex a miter or bevel on the outer side, across the
// segments' directions where they meet.
//
// Along a profile `slope` holds the radius's rate of change at each point,
// so that a miter follows the sides' own tangents at the corner, and
// `added` the points added along straight pieces, where nothing joins.
//
// `heading`, when not empty, holds by piece the directions of travel at its
// start and its end: a curve's own tangents where the piece is a chord of
// one.
void build_square(const Spine& sp, const std::vector<double>& rho, double r0, double r1,
                  const std::vector<double>& slope, const std::vector<bool>& added,
                  bool outline, ChainStroke& out, Built& b,
                  const std::vector<std::array<Point, 2>>& heading = {},
                  const std::vector<bool>& banded = {}) {
  const bool closed = sp.closed;
  const std::size_t segments = pieces_of(sp);
  std::vector<Point> left0(segments), right0(segments), left1(segments), right1(segments),
      normal0(segments), normal1(segments);
  for (std::size_t k = 0; k < sp.points.size(); ++k)
    out.circles.push_back({sp.points[k].x, sp.points[k].y, rho[k]});
  if (closed) out.circles.pop_back();
  const auto left_normal = [](Point d) {
    const double len = length(d);
    return Point{-d.y / len, d.x / len};
  };
  for (std::size_t i = 0; i < segments; ++i) {
    normal0[i] = left_normal(heading.empty() ? heading_out(sp, i) : heading[i][0]);
    normal1[i] = left_normal(heading.empty() ? heading_in(sp, i) : heading[i][1]);
    left0[i] = sp.points[i] + rho[i] * normal0[i];
    right0[i] = sp.points[i] - rho[i] * normal0[i];
    left1[i] = sp.points[i + 1] + rho[i + 1] * normal1[i];
    right1[i] = sp.points[i + 1] - rho[i + 1] * normal1[i];
  }
  // `flush`: the radius is that of both quadrilaterals' ends.
  const auto join = [&](std::size_t before, std::size_t after, Point v, double r, bool flush) {
    const Point n0 = normal1[before], n1 = normal0[after];
    const Point u0{n0.y, -n0.x}, u1{n1.y, -n1.x};
    const double turning = cross(u0, u1);
    if (turning == 0) return;
    // The outer side: on the right of a left turn.
    const double side = turning > 0 ? -1 : 1;
    const Point a = v + (side * r) * n0, c = v + (side * r) * n1;
    Point da = side > 0 ? left1[before] - left0[before] : right1[before] - right0[before];
    Point dc = side > 0 ? left1[after] - left0[after] : right1[after] - right0[after];
    if (!slope.empty()) {
      const std::size_t k = before + 1 == pieces_of(sp) ? 0 : before + 1;
      da = u0 + (side * slope[before + 1]) * n0;
      dc = u1 + (side * slope[k]) * n1;
    }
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
  // Along a curve tighter than the stroke is wide, a side's offsets cross
  // behind the curve's centre: the piece is the half on the other side, a
  // triangle to where the two normals meet, and the one beyond that.
  const auto crossed = [&](std::size_t i) {
    const Point p = sp.points[i], q = sp.points[i + 1];
    for (const int sd : {1, -1}) {
      const Point a = sd > 0 ? left0[i] : right0[i], c = sd > 0 ? left1[i] : right1[i];
      if (!(dot(c - a, q - p) < 0)) continue;
      const double den = cross(normal0[i], normal1[i]);
      if (den == 0) return false;
      const Point x = p + (cross(q - p, normal1[i]) / den) * normal0[i];
      const auto ccw = [&](std::initializer_list<Point> pts) {
        std::vector<Point> v(pts);
        double area = 0;
        for (std::size_t k = 0; k < v.size(); ++k) area += cross(v[k], v[(k + 1) % v.size()]);
        if (area < 0) std::reverse(v.begin(), v.end());
        return v;
      };
      const Point far0 = sd > 0 ? right0[i] : left0[i], far1 = sd > 0 ? right1[i] : left1[i];
      for (const auto& v : {ccw({p, q, far1, far0}), ccw({p, x, q}), ccw({x, a, c})}) {
        if (v.size() == 4) {
          add_polygon(b, out, outline, false, {v[0], v[1], v[2], v[3]});
        } else {
          add_polygon(b, out, outline, false, {v[0], v[1], v[2]});
        }
      }
      return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < segments; ++i) {
    if (!heading.empty() && crossed(i)) {
      if (i + 1 < segments && (added.empty() || !added[i + 1]))
        join(i, i + 1, sp.points[i + 1], rho[i + 1], true);
      continue;
    }
    add_polygon(b, out, outline, false, {right0[i], right1[i], left1[i], left0[i]});
    // The solid in the corner order a single stroke writes.
    out.solids.back().corners = {left0[i], right0[i], right1[i], left1[i]};
    if (i < banded.size() && banded[i]) out.solids.pop_back();  // the band's solids cover it
    if (i + 1 < segments && (added.empty() || !added[i + 1]))
      join(i, i + 1, sp.points[i + 1], rho[i + 1], true);
    fold_solids(out.solids, b);
  }
  if (closed) join(segments - 1, 0, sp.points[0], std::max(r0, r1), r0 == r1);
}

bool all_finite(const Built& b, const ChainStroke& out) {
  for (const Piece& p : b.pieces) {
    if (p.n == -2) {
      const Sector& q = p.sector;
      if (!finite(q.c) || !std::isfinite(q.ro) || !std::isfinite(q.start + q.sweep)) return false;
      continue;
    }
    if (p.n <= 0) {
      const Disc d = disc_of(p);
      if (!finite(d.c) || !std::isfinite(d.r)) return false;
    }
    for (int j = 0; j < p.n; ++j) {
      if (!finite(p.corners[static_cast<std::size_t>(j)])) return false;
    }
  }
  for (const Circle& c : out.circles) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.r)) return false;
  }
  return true;
}

// How near a cut of a profile's law may come to a point of the spine: a
// piece far shorter than the cuts' spacing has a direction its rounding
// makes up, and the ends of its quadrilaterals would not meet those of its
// neighbours.
double kept_apart(const WidthLaw& law, double follow, double total) {
  const std::vector<double> at = cuts_of(law, follow);
  double gap = total;
  for (std::size_t i = 1; i < at.size(); ++i) gap = std::min(gap, at[i] - at[i - 1]);
  return std::max(kSpineStep * total, gap / 256);
}

// Back from the chain's own frame to the drawing's.
Point moved(Point p, Point origin) {
  return Point{origin.x == 0 ? p.x : p.x + origin.x, origin.y == 0 ? p.y : p.y + origin.y};
}

void move_circle(Circle& c, Point origin) {
  const Point p = moved({c.x, c.y}, origin);
  c.x = p.x;
  c.y = p.y;
}

void move_solid(Solid& s, Point origin) {
  for (Point& p : s.corners) p = moved(p, origin);
  move_circle(s.circle, origin);
}

void move_back(ChainStroke& out, Point origin) {
  for (Circle& c : out.circles) move_circle(c, origin);
  for (Solid& s : out.solids) move_solid(s, origin);
  for (Stretch& e : out.outline.stretches) {
    e.a = moved(e.a, origin);
    e.b = moved(e.b, origin);
  }
  for (Arc& a : out.outline.arcs) a.c = moved(a.c, origin);
}

// Whether a solid has no width the host's digits can show: a polygon whose
// twice its area over its longest side, or an arc whose radius, is below
// half a unit of the last decimal.
bool flat(const Solid& s) {
  if (s.kind == Solid::arc) return !(s.circle.r >= 0.5 * kHostUnit);
  const int n = s.kind == Solid::triangle ? 3 : 4;
  double area = 0, longest = 0;
  for (int j = 0; j < n; ++j) {
    const Point a = s.corners[static_cast<std::size_t>(j)];
    const Point c = s.corners[static_cast<std::size_t>((j + 1) % n)];
    area += cross(a - s.corners[0], c - s.corners[0]);
    longest = std::max(longest, length(c - a));
  }
  return !(std::fabs(area) > 0.5 * kHostUnit * longest);
}

// Every number of a solid's records within what the host takes, as the
// writer asks of each solid it writes.
bool in_range(const Solid& s) {
  const auto within = [](double v) { return std::fabs(v) <= kMaxDrawnMagnitude; };
  if (!within(s.circle.x) || !within(s.circle.y) || !within(s.circle.r)) return false;
  for (const Point p : s.corners) {
    if (!within(p.x) || !within(p.y)) return false;
  }
  return true;
}

// Solids not written still decide whether the stroke is drawn (some solid
// has width) and drawable (those with width lie in range): of the flat ones
// none is kept, of the others one in range and one out of it, which answer
// both as all of them would. In batches, so that a chain holds a few at a
// time rather than two for each of its segments.
constexpr std::size_t kFoldBatch = 64;

void fold_solids(std::vector<Solid>& solids, const Built& b) {
  if (b.keep_solids || solids.size() < kFoldBatch) return;
  std::size_t n = 0;
  bool inside = false, outside = false;
  for (const Solid& s : solids) {
    Solid there = s;
    move_solid(there, b.origin);
    // Whether it is flat matters only where it would be a witness.
    bool& seen = in_range(there) ? inside : outside;
    if (seen || flat(there)) continue;
    seen = true;
    solids[n++] = s;
  }
  solids.resize(n);
}

// The outline without lines of no length, and arcs of next to none, that
// rounding far out may leave: each ring's stretches still meet end to end.
void drop_empty_stretches(Boundary& outline) {
  std::vector<Ring> rings;
  std::size_t n = 0;
  for (const Ring& ring : outline.rings) {
    const std::size_t first = n;
    for (std::size_t i = ring.first; i < ring.first + ring.count; ++i) {
      const Stretch& e = outline.stretches[i];
      if (e.a == e.b &&
          (e.arc < 0 || outline.arcs[static_cast<std::size_t>(e.arc)].sweep < PAI)) {
        continue;
      }
      outline.stretches[n++] = e;
    }
    if (n > first) rings.push_back({first, n - first, ring.closed});
  }
  outline.stretches.resize(n);
  outline.rings = std::move(rings);
}

// The chain with its curves sampled: its points, each curve's chords
// within kCurveSag of the larger radius of it, and the lengths along it,
// each curve's its arc length.
struct Sampled {
  std::vector<Point> points;
  std::vector<double> along;
  std::vector<MemberCurve> members;  // in the drawing's frame
  // By piece, the tangent of a quarter of its sweep (as a spine's) where
  // it is a whole arc of a circle, not a chord; empty when none is.
  std::vector<double> bulge;
};

// How near a tip's centre, in radii of the stroke, an arc is still
// sampled: the pieces there are weighed against the tip by their corners.
constexpr double kRingClearOfTip = 3;

// The most an arc drawn as sectors of a ring turns in one: the sectors'
// sides then bound them as half-planes. The least, below which the
// direction of its ends from the centre would not say which way it runs.
constexpr double kRingMostTurn = PAI * 0.5;
constexpr double kRingLeastTurn = 1e-6;

// `tips`: the lengths along where tip circles sit. `rings`: an arc of a
// circle far enough from the tips and wider in radius than the stroke is
// left unsampled, as arcs of at most a quarter turn each, for the union
// to take whole (the width is even along it). `toward`: the chords
// shorten on the way into a tip too, measured from their ends nearer it;
// else only on the way out (the straight taper's tips, drawn so before).
// `cuts` (ascending): where a profile's law is cut, each a point sampled
// too, with none sampled just short of it.
Sampled sampled_chain(const Chain& chain, const ChainCurves& curves, double rmax,
                      const std::vector<double>& tips, bool rings, bool toward,
                      const std::vector<double>& cuts) {
  std::size_t next_cut = 0;
  Sampled out;
  const std::vector<Point>& v = chain.points;
  out.points.push_back(v[0]);
  out.along.push_back(0);
  // Each piece so far a chord or a line.
  const auto chords_to_here = [&] {
    if (!out.bulge.empty()) out.bulge.resize(out.points.size() - 1, 0.0);
  };
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const int k = i < curves.of_piece.size() ? curves.of_piece[i] : -1;
    const double from = out.along.back();
    if (k < 0) {
      out.points.push_back(v[i + 1]);
      out.along.push_back(from + length(v[i + 1] - v[i]));
      continue;
    }
    const Curve& c = curves.curves[static_cast<std::size_t>(k)];
    const double least = least_radius(c);
    MemberCurve m{c, arc_length_of(c), from, sample_step(least, kCurveSag * rmax)};
    const double total = m.lengths.total;
    const double n = std::clamp(std::ceil(total / m.step), 1.0, 4e6);
    m.step = total / n;
    bool clear = rings && is_circle(c) && rmax < 0.9 * least;
    for (const double tip : tips) {
      clear = clear && (from + total <= tip - kRingClearOfTip * rmax ||
                        from >= tip + kRingClearOfTip * rmax);
    }
    const double angle = total / least;
    if (clear && angle >= kRingLeastTurn && angle < kTwoPi + 1) {
      const double parts = std::ceil(angle / kRingMostTurn);
      const trig::SinCos q = trig::sin_cos(0.25 * angle / parts);
      const double quarter = q.sin / q.cos * (c.flat > 0 ? 1 : -1);
      chords_to_here();
      out.bulge.resize(out.points.size() - 1, 0.0);
      for (double j = 1; j < parts; ++j) {
        out.points.push_back(curve_point(c, m.lengths.parameter_at(total * (j / parts))));
        out.along.push_back(from + total * (j / parts));
        out.bulge.push_back(quarter);
      }
      out.points.push_back(v[i + 1]);
      out.along.push_back(from + total);
      out.bulge.push_back(quarter);
      out.members.push_back(std::move(m));
      continue;
    }
    // Toward a tip the chords shorten, so that the first piece after it
    // heads as the curve does there (within kCurveSag of the radius at the
    // tip's side), each piece at most a fixed part longer than its
    // distance from the tip: the curve then turns the next piece's inner
    // corner back less than the piece before went ahead.
    const double finest = std::max(2 * kCurveSag * least, total / 4e6);
    const double grow = least > rmax ? std::min(1.0, (least - rmax) / rmax) : 0.05;
    const auto step_at = [&](double at) {
      double step = m.step;
      for (const double tip : tips) {
        // On the way in, a step of grow / (1 + grow) of the distance left
        // leaves a piece grow times the distance of its nearer end.
        const double part = toward && at < tip ? grow / (1 + grow) : grow;
        step = std::min(step, std::max(finest, part * std::fabs(at - tip)));
      }
      return step;
    };
    for (double at = from;;) {
      double next = at + step_at(at);
      // A tip's centre is itself a point sampled.
      for (const double tip : tips) {
        if (at < tip && next > tip) next = tip;
      }
      // So is a cut of the law; one that falls just past a sample would
      // leave a piece of next to no length beside a long one, whose sides
      // the union crosses at next to no angle (where a rounding moves the
      // crossing far along them): a sample that near is put halfway.
      while (next_cut < cuts.size() && cuts[next_cut] <= at) ++next_cut;
      if (next_cut < cuts.size()) {
        const double cut = cuts[next_cut];
        if (next >= cut) {
          next = cut;
        } else if (cut - next < 0.25 * (next - at)) {
          next = 0.5 * (at + cut);
        }
      }
      if (!(next < from + total - 0.5 * step_at(from + total))) break;
      out.points.push_back(curve_point(c, m.lengths.parameter_at(next - from)));
      out.along.push_back(next);
      at = next;
    }
    // A curve's end is the chain's node, within the node rule of its own.
    out.points.push_back(v[i + 1]);
    out.along.push_back(from + total);
    out.members.push_back(std::move(m));
  }
  chords_to_here();
  return out;
}

// Whether length `s` along the spine lies strictly inside a curve member,
// and which (members in order along the spine).
int member_at(const std::vector<MemberCurve>& members, double s) {
  auto it = std::upper_bound(members.begin(), members.end(), s,
                             [](double at, const MemberCurve& m) { return at < m.from; });
  if (it == members.begin()) return -1;
  --it;
  return s > it->from && s < it->from + it->lengths.total ? static_cast<int>(it - members.begin())
                                                          : -1;
}

// How far inside the promise a band's solids aim where its sides are no
// circles: band_solids weighs a side at a few points only.
constexpr double kBandMargin = 0.8;

// Along each curve member of a straight taper that stays clear of itself,
// the band's solids between the member's ends on the spine drawn, in place
// of a quadrilateral per sample chord; `banded` tells, by segment of the
// spine, which the band covers. `law` is the spine's: linear in the arc
// length, so along a member too. Either may be null: the segments are
// wanted before the spine's own solids are made, and the band's solids
// after them, added to the same vector in place of a copy of them all.
// Solids not written are folded member by member (b, fold_solids).
void band_members(const Spine& sp, const std::vector<MemberCurve>& members, const WidthLaw& law,
                  int mode, double tol, std::vector<bool>* banded, std::vector<Solid>* solids,
                  const Built& b) {
  if (banded) banded->assign(pieces_of(sp), false);
  const double slope = (law.r1 - law.r0) / law.span;
  const double wide = std::max(law.r0, law.r1);
  if (!(std::fabs(slope) < 1)) return;
  const double from = sp.along.front(), to = sp.along.back();
  // The segments inside each member, found once for all members: a chain
  // of many short curves has as many members as segments, near enough.
  // Member k's segments are runs[first[k]] to runs[first[k + 1] - 1], in order.
  std::vector<int> member_of(banded ? banded->size() : 0);
  std::vector<std::size_t> first(banded ? members.size() + 1 : 0, 0), runs;
  for (std::size_t i = 0; i < member_of.size(); ++i) {
    member_of[i] = member_at(members, 0.5 * (sp.along[i] + sp.along[i + 1]));
    if (member_of[i] >= 0) ++first[static_cast<std::size_t>(member_of[i]) + 1];
  }
  for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
  if (banded) {
    runs.resize(first.back());
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < member_of.size(); ++i) {
      if (member_of[i] >= 0) runs[next[static_cast<std::size_t>(member_of[i])]++] = i;
    }
  }
  BandScratch scratch;
  for (std::size_t k = 0; k < members.size(); ++k) {
    const MemberCurve& m = members[k];
    if (!(wide < 0.9 * least_radius(m.curve))) continue;
    const double s0 = std::max(0.0, from - m.from), s1 = std::min(m.lengths.total, to - m.from);
    if (!(s1 > s0)) continue;
    if (solids) {
      const bool round = mode != 1;
      // One reduction for the tilt's cosine and sine: the bits of trig::cos and trig::sin.
      const trig::SinCos tilt = trig::sin_cos(m.curve.tilt);
      const Band band{m.curve,
                      m.lengths,
                      mode,
                      0,
                      m.lengths.total,
                      law.radius(m.from),
                      slope,
                      round ? slope : 0,
                      round ? std::sqrt(1 - slope * slope) : 1,
                      tilt.cos,
                      tilt.sin};
      const bool exact = is_circle(m.curve) && slope == 0;
      band_solids(band, m.lengths.parameter_at(s0), m.lengths.parameter_at(s1), exact,
                  (exact ? 1 : kBandMargin) * tol, *solids, scratch);
      fold_solids(*solids, b);
    }
    if (!banded) continue;
    // The segments at the band's two ends keep their quadrilaterals: they
    // share their corners with the joins and tips beside them, where the
    // band's own ends may lie a rounding apart, and leave no crack between.
    const std::size_t* run = runs.data() + first[k];
    const std::size_t count = first[k + 1] - first[k];
    for (std::size_t j = 1; j + 1 < count; ++j) (*banded)[run[j]] = true;
    // A whole arc has no quadrilateral: the band covers it, end to end.
    for (std::size_t j = 0; j < count; ++j) {
      if (!is_line(sp, run[j])) (*banded)[run[j]] = true;
    }
  }
}

}  // namespace

ChainStroke chain_stroke(const Chain& chain, int mode, double r0, double r1, bool outline,
                         Profile profile, UnionStats* stats, bool solids,
                         const ChainCurves* curves) {
  ChainStroke out{false, false, 0, {}, {}, {}};
  const bool with_curves = curves && !curves->curves.empty();
  Sampled sampled;
  if (with_curves) {
    // Where round or pointed tips sit, along the chain's arc length.
    double length = 0;
    for (std::size_t i = 0; i + 1 < chain.points.size(); ++i) {
      const int k = i < curves->of_piece.size() ? curves->of_piece[i] : -1;
      length += k < 0 ? penstroke::length(chain.points[i + 1] - chain.points[i])
                      : arc_length_of(curves->curves[static_cast<std::size_t>(k)]).total;
    }
    const WidthLaw radii{r0, r1, 0, 1, 0, profile};
    std::vector<double> tips;
    const bool tipped = mode != 1 && !chain.closed;
    if (tipped) tips = {radii.first(), length - radii.last()};
    // An even width along arcs, round or pointed: the union takes them whole.
    const bool rings = mode != 1 && profile == Profile::straight && r0 == r1;
    // The law as it is built below, cut where it will be.
    const WidthLaw law = tipped ? WidthLaw{r0, r1, radii.first(),
                                           (length - radii.last()) - radii.first(), 0, profile}
                                : WidthLaw{r0, r1, 0, length, 0, profile};
    sampled = sampled_chain(chain, *curves, std::max(r0, r1), tips, rings,
                            profile != Profile::straight,
                            cuts_of(law, kProfileFollow * std::max(r0, r1)));
  }
  const std::vector<Point>& v = with_curves ? sampled.points : chain.points;
  double total = 0, magnitude = 0;
  if (with_curves) {
    total = sampled.along.back();
  } else {
    for (std::size_t i = 1; i < v.size(); ++i) total += length(v[i] - v[i - 1]);
  }
  out.length = total;
  for (const Point p : v) {
    if (!finite(p)) return out;
    magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
  }
  if (!std::isfinite(out.length) || !(out.length > 0) || r0 < 0 || r1 < 0 || (r0 == 0 && r1 == 0) ||
      mode < 1) {
    return out;
  }
  // The radii at the two ends of the spine: the profile's.
  const WidthLaw ends{r0, r1, 0, 1, 0, profile};
  const double r_first = ends.first(), r_last = ends.last();
  if (mode != 1) {
    // Any shape past the pointed one is measured as a round one, as for a
    // single stroke, and drawn as none.
    out.too_close = 2 * r_first >= out.length || 2 * r_last >= out.length;
    if (out.too_close || mode > 3) return out;
  }
  // The chain in a frame of its own, far from the drawing's origin: its
  // tolerances follow the rounding there, not that of its coordinates.
  const Point origin = own_origin(v, std::max(r0, r1));
  const double straight = std::max(kHostUnit, kStraightRoundings * kRoundoff * magnitude);
  Spine whole{};
  std::vector<MemberCurve>& members = sampled.members;
  if (with_curves) {
    // Every point sampled is kept: none of a curve's goes straight on.
    whole.closed = chain.closed;
    whole.along = sampled.along;
    whole.bulge = sampled.bulge;
    const auto local = [origin](Point p) {
      return Point{origin.x == 0 ? p.x : p.x - origin.x, origin.y == 0 ? p.y : p.y - origin.y};
    };
    for (const Point p : v) whole.points.push_back(local(p));
    for (MemberCurve& m : members) m.curve.centre = local(m.curve.centre);
  } else {
    whole = spine_of(v, chain.closed, origin, straight);
  }
  // By point of a spine drawn: whether it lies inside a curve, where the
  // stroke goes smoothly on.
  const auto smooth_of = [&](const Spine& sp) {
    std::vector<bool> in(with_curves ? sp.points.size() : 0, false);
    for (std::size_t k = 0; k < in.size(); ++k) in[k] = member_at(members, sp.along[k]) >= 0;
    return in;
  };
  double scale = std::max(r0, r1);
  for (const Point p : whole.points) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
  const double eps = kCoincident * scale;
  Built b;
  b.keep_solids = solids;
  b.origin = origin;
  // A profile's law is followed through points added along the spine.
  const double follow = kProfileFollow * std::max(r0, r1);
  std::vector<bool> added;
  std::vector<bool> smooth;  // by point of the spine drawn: inside a curve
  Spine along{};  // the spine drawn, and its law
  WidthLaw drawn_law{};
  if (mode == 1) {
    const WidthLaw law{r0, r1, 0, total, 0, profile};
    drawn_law = law;
    const Spine sp = profile == Profile::straight
                         ? whole
                         : with_points_at(whole, cuts_of(law, follow), kept_apart(law, follow, total),
                                          added);
    std::vector<double> rho(sp.points.size());
    for (std::size_t j = 0; j < rho.size(); ++j) rho[j] = law.at(sp.along[j]);
    rho.front() = r_first;
    rho.back() = r_last;
    std::vector<double> slope;
    if (profile != Profile::straight) {
      for (std::size_t j = 0; j < rho.size(); ++j) slope.push_back(law.slope(sp.along[j]));
    }
    if (with_curves) {
      // Square across each curve's own direction, the chords' ends too.
      smooth = smooth_of(sp);
      std::vector<bool> joinless(sp.points.size(), false);
      std::vector<std::array<Point, 2>> heading(pieces_of(sp));
      for (std::size_t i = 0; i < heading.size(); ++i) {
        const int m = member_at(members, 0.5 * (sp.along[i] + sp.along[i + 1]));
        heading[i] = m < 0 ? std::array<Point, 2>{heading_out(sp, i), heading_in(sp, i)}
                           : std::array<Point, 2>{
                                 member_tangent(members[static_cast<std::size_t>(m)], sp.along[i]),
                                 member_tangent(members[static_cast<std::size_t>(m)], sp.along[i + 1])};
      }
      for (std::size_t k = 0; k < joinless.size(); ++k)
        joinless[k] = smooth[k] || (!added.empty() && added[k]);
      std::vector<bool> banded;
      const double tol = kSideTolerance * std::max(r0, r1);
      if (profile == Profile::straight) band_members(sp, members, law, mode, tol, &banded, nullptr, b);
      build_square(sp, rho, r_first, r_last, slope, joinless, outline, out, b, heading, banded);
      if (profile == Profile::straight)
        band_members(sp, members, law, mode, tol, nullptr, &out.solids, b);
      fold_solids(out.solids, b);
    } else {
      build_square(sp, rho, r_first, r_last, slope, added, outline, out, b);
    }
    if (profile != Profile::straight || with_curves) along = sp;
  } else {
    const bool closed = chain.closed;
    const Spine cut =
        closed ? whole : between(whole, r_first, total - r_last, kSpineStep * total);
    const double span = closed ? total : total - r_first - r_last;
    const WidthLaw law = closed ? WidthLaw{r0, r1, 0, total, (r0 - r1) / span, profile}
                                : WidthLaw{r0, r1, r_first, (total - r_last) - r_first,
                                           (r0 - r1) / span, profile};
    drawn_law = law;
    const Spine sp = profile == Profile::straight
                         ? cut
                         : with_points_at(cut, cuts_of(law, follow), kept_apart(law, follow, total),
                                          added);
    if (profile != Profile::straight || with_curves) along = sp;
    smooth = smooth_of(sp);
    std::vector<double> rho(sp.points.size());
    for (std::size_t j = 0; j < rho.size(); ++j)
      rho[j] = j < smooth.size() && smooth[j] ? law.sampled(sp.along[j]) : law.at(sp.along[j]);
    rho.front() = closed ? law.at(0) : r_first;
    rho.back() = r_last;
    if (mode == 3 && !closed && profile != Profile::straight && rho.size() > 3) {
      // A pointed tip's sides leave along the law's own tangent: the disc
      // at the end of the spine's first (and last) short piece is set on
      // it, so that the piece's outer tangents are the law's there (and
      // not its chord's), and still touch both discs.
      const std::size_t n = rho.size();
      rho[1] = r_first + law.slope(sp.along.front()) * length(sp.points[1] - sp.points[0]);
      rho[n - 2] = r_last - law.slope(sp.along.back()) * length(sp.points[n - 1] - sp.points[n - 2]);
    }
    const Point start_end = whole.points.front(), last_end = whole.points.back();
    if (with_curves) {
      std::vector<bool> banded;
      const double tol = kSideTolerance * std::max(r0, r1);
      if (profile == Profile::straight) band_members(sp, members, law, mode, tol, &banded, nullptr, b);
      std::vector<RingArc> rings;
      if (!sp.bulge.empty()) {
        rings.resize(pieces_of(sp));
        for (std::size_t i = 0; i < rings.size(); ++i) {
          if (is_line(sp, i)) continue;
          const int m = member_at(members, 0.5 * (sp.along[i] + sp.along[i + 1]));
          if (m < 0) continue;
          const Curve& c = members[static_cast<std::size_t>(m)].curve;
          rings[i] = {true, c.centre, std::fabs(c.r), sp.bulge[i] > 0};
        }
      }
      build_round(sp, rho, law, mode == 3, start_end, last_end, eps, outline, out, b, smooth,
                  kCurveSag * std::max(r0, r1), banded, rings);
      if (profile == Profile::straight)
        band_members(sp, members, law, mode, tol, nullptr, &out.solids, b);
      fold_solids(out.solids, b);
    } else {
      build_round(sp, rho, law, mode == 3, start_end, last_end, eps, outline, out, b);
    }
  }
  if (!all_finite(b, out)) {
    out.circles.clear();
    out.solids.clear();
    return out;
  }
  // The outline merges nearly straight stretches while it keeps a tenth of
  // its promise (within a ten-thousandth of the larger radius), and never
  // closer than the rounding of the chain's numbers.
  const double merge = std::max(kMergeFraction * std::max(r0, r1), straight);
  if (outline) {
    out.outline = union_boundary(std::move(b.pieces), std::move(b.candidates), scale, merge, stats);
  }
  if (outline && profile != Profile::straight) {
    // Along curves their own fit draws the sides: the points added there
    // are no straight piece's.
    std::vector<bool> straight_added = added;
    for (std::size_t k = 0; k < smooth.size() && k < straight_added.size(); ++k)
      straight_added[k] = straight_added[k] && !smooth[k];
    fit_profile_sides(out.outline, along, straight_added, drawn_law, mode != 1,
                      kSideFit * std::max(r0, r1));
  }
  if (outline && with_curves) {
    // Arcs the union took whole have their sides already: exact arcs.
    std::vector<MemberCurve> sampled_members;
    if (!along.bulge.empty()) {
      for (const MemberCurve& m : members) {
        const std::size_t at = static_cast<std::size_t>(
            std::upper_bound(along.along.begin(), along.along.end(), m.from) - along.along.begin());
        if (at < 1 || at > pieces_of(along) || is_line(along, at - 1)) sampled_members.push_back(m);
      }
    }
    fit_curve_sides(out.outline, along.bulge.empty() ? members : sampled_members,
                    along.along.front(), along.along.back(), drawn_law, mode != 1,
                    kSideFit * std::max(r0, r1), kCurveNear * std::max(r0, r1));
  }
  if (with_curves) {
    // The construction circles are those of the chain's nodes and tips,
    // not of the points sampled along its curves.
    std::vector<Circle> kept;
    for (std::size_t k = 0; k < out.circles.size(); ++k) {
      if (k < smooth.size() && smooth[k]) continue;
      kept.push_back(out.circles[k]);
    }
    out.circles = std::move(kept);
  }
  move_back(out, origin);
  out.solids.erase(std::remove_if(out.solids.begin(), out.solids.end(), flat), out.solids.end());
  drop_empty_stretches(out.outline);
  // Solids and outline come together, or neither: what rounding leaves of
  // one the other has too.
  out.drawn = !out.solids.empty() && (!outline || !out.outline.rings.empty());
  if (!out.drawn) {
    out.circles.clear();
    out.solids.clear();
    out.outline = {};
  }
  return out;
}

}  // namespace penstroke

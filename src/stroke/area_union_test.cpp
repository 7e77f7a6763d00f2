#include "stroke/area_union.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "stroke/outline.h"

namespace penstroke {

namespace {

// Every side of each polygon, as the candidates of its boundary.
std::vector<Edge> sides_of(const std::vector<Piece>& pieces) {
  std::vector<Edge> edges;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    const Piece& p = pieces[static_cast<std::size_t>(i)];
    for (int j = 0; j < p.n; ++j) {
      edges.push_back(line_edge(p.corners[static_cast<std::size_t>(j)],
                                p.corners[static_cast<std::size_t>((j + 1) % p.n)], i,
                                {i, -1, -1}));
    }
  }
  return edges;
}

Edge whole_circle(const Piece& piece, int owner) {
  const Disc& disc = piece.disc;
  const Point start = offset(disc.c, 0, disc.r);
  return arc_edge(disc.c, disc.r, 0, 2 * PAI, start, start, owner, {owner, -1, -1});
}

// The area ring k encloses (positive counter-clockwise), arcs included as
// their segments beyond the chord.
double area_of(const Boundary& b, std::size_t k) {
  double a = 0;
  for (std::size_t i = b.rings[k].first; i < b.rings[k].first + b.rings[k].count; ++i) {
    const Stretch& e = b.stretches[i];
    a += cross(e.a, e.b) / 2;
    if (e.arc >= 0) {
      const Arc& arc = b.arcs[static_cast<std::size_t>(e.arc)];
      a += arc.r * arc.r * (arc.sweep - std::sin(arc.sweep)) / 2;
    }
  }
  return a;
}

TEST(AreaUnion, TwoOverlappingSquaresAreOneRing) {
  const std::vector<Piece> pieces{polygon_piece({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                  polygon_piece({{5, 5}, {15, 5}, {15, 15}, {5, 15}})};
  const Boundary b = union_boundary(pieces, sides_of(pieces), 15);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  EXPECT_EQ(b.rings[0].count, 8u);
  EXPECT_NEAR(area_of(b, 0), 175, 1e-9);
}

// Squares side by side: the side they share is inside, however the two
// computed it; a square in a square adds nothing.
TEST(AreaUnion, SharedSidesAndCoveredPiecesLeaveNoEdges) {
  const std::vector<Piece> pieces{polygon_piece({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                  polygon_piece({{10, 0}, {20, 0}, {20, 10}, {10, 10}}),
                                  polygon_piece({{2, 2}, {4, 2}, {4, 4}, {2, 4}}),
                                  polygon_piece({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
  const Boundary b = union_boundary(pieces, sides_of(pieces), 20);
  ASSERT_EQ(b.rings.size(), 1u);
  // The bottom and top sides of the two halves go straight on into each other.
  EXPECT_EQ(b.rings[0].count, 4u);
  EXPECT_NEAR(area_of(b, 0), 200, 1e-9);
}

// Two pieces that share a side only to the rounding, one of them a double
// below the other: their boxes miss each other by as much, and the side is
// still inside, as is every side two pieces share within the tolerance.
TEST(AreaUnion, ASideSharedToTheRoundingLeavesNoEdge) {
  const double just_above = std::nextafter(-2.0, 0.0);
  const std::vector<Piece> pieces{polygon_piece({{0, -3}, {10, -3}, {10, -2}, {0, -2}}),
                                  polygon_piece({{0, just_above}, {10, just_above}, {10, 0}, {0, 0}})};
  const Boundary b = union_boundary(pieces, sides_of(pieces), 10);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  EXPECT_EQ(b.rings[0].count, 4u);
  EXPECT_NEAR(area_of(b, 0), 30, 1e-9);
}

TEST(AreaUnion, ARingOfSquaresHasAHole) {
  const std::vector<Piece> pieces{polygon_piece({{0, 0}, {30, 0}, {30, 10}, {0, 10}}),
                                  polygon_piece({{20, 0}, {30, 0}, {30, 30}, {20, 30}}),
                                  polygon_piece({{0, 20}, {30, 20}, {30, 30}, {0, 30}}),
                                  polygon_piece({{0, 0}, {10, 0}, {10, 30}, {0, 30}})};
  const Boundary b = union_boundary(pieces, sides_of(pieces), 30);
  ASSERT_EQ(b.rings.size(), 2u);
  EXPECT_NEAR(area_of(b, 0) + area_of(b, 1), 900 - 100, 1e-9);
}

// Two discs: each keeps the arc outside the other, meeting where the
// circles cross; an arc's ends are exact points of its circle.
TEST(AreaUnion, TwoDiscsMeetWhereTheirCirclesCross) {
  const std::vector<Piece> pieces{disc_piece({0, 0}, 5), disc_piece({6, 0}, 5)};
  const Boundary b =
      union_boundary(pieces, {whole_circle(pieces[0], 0), whole_circle(pieces[1], 1)}, 11);
  ASSERT_EQ(b.rings.size(), 1u);
  ASSERT_EQ(b.rings[0].count, 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Stretch& e = b.stretches[b.rings[0].first + i];
    EXPECT_GE(e.arc, 0);
    EXPECT_NEAR(e.a.x, 3, 1e-12);
    EXPECT_NEAR(std::fabs(e.a.y), 4, 1e-12);
  }
  const double lens = 2 * (25 * std::acos(0.6) - 3 * 4);  // the overlap of the two discs
  EXPECT_NEAR(area_of(b, 0), 2 * PAI * 25 - lens, 1e-9);
  // The same circle twice is drawn once.
  const std::vector<Piece> twice{disc_piece({0, 0}, 5), disc_piece({0, 0}, 5)};
  const Boundary once =
      union_boundary(twice, {whole_circle(twice[0], 0), whole_circle(twice[1], 1)}, 5);
  ASSERT_EQ(once.rings.size(), 1u);
  EXPECT_EQ(once.rings[0].count, 1u);
}

// Two discs that overlap a little, each circle given in short arcs: an arc
// whose two ends lie outside the other disc while its middle dips into it
// is cut there all the same, and the union is one ring round both, its
// crossings where the circles cross.
TEST(AreaUnion, AShortArcIsCutWhereItDipsIntoADiscBetweenItsEnds) {
  const double d = 1.9;
  const std::vector<Piece> pieces{disc_piece({0, 0}, 1), disc_piece({0, d}, 1)};
  // From the given angle round, in arcs of 1.14 radians (less than a
  // quarter turn) but the last: the one from 1 spans the other disc's dip.
  const auto arcs_of = [](const Disc& disc, double from, int owner) {
    std::vector<Edge> out;
    const double step = 1.14;
    for (double at = from; at < from + 2 * PAI - 1e-9; at += step) {
      const double sweep = std::min(step, from + 2 * PAI - at);
      out.push_back(arc_edge(disc.c, disc.r, at, sweep, offset(disc.c, at, disc.r),
                             offset(disc.c, at + sweep, disc.r), owner, {owner, -1, -1}));
    }
    return out;
  };
  std::vector<Edge> candidates = arcs_of(pieces[0].disc, 1.0, 0);
  for (const Edge& e : arcs_of(pieces[1].disc, 1.0 + PAI, 1)) candidates.push_back(e);
  const Boundary b = union_boundary(pieces, candidates, 3);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  // The circles cross at half the distance up, sqrt(1 - (d / 2)^2) to each side.
  const double half_chord = std::sqrt(1 - d * d / 4);
  int crossings = 0;
  for (std::size_t i = 0; i < b.rings[0].count; ++i) {
    const Point a = b.stretches[b.rings[0].first + i].a;
    if (std::fabs(a.y - d / 2) < 1e-12) {
      ++crossings;
      EXPECT_NEAR(std::fabs(a.x), half_chord, 1e-12);
    }
  }
  EXPECT_EQ(crossings, 2);
  const double lens = 2 * std::acos(d / 2) - d * half_chord;  // the overlap of the two discs
  EXPECT_NEAR(area_of(b, 0), 2 * PAI - lens, 1e-9);
}

// Candidates held compactly give back each edge as it was put in, lines
// and arcs in any order, and their union is that of the same edges.
TEST(AreaUnion, CandidatesGiveBackTheirEdgesAndTheSameUnion) {
  const std::vector<Piece> pieces{polygon_piece({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                  disc_piece({10, 10}, 2), disc_piece({0, 10}, 3)};
  std::vector<Edge> edges = sides_of(pieces);
  edges.insert(edges.begin() + 2, whole_circle(pieces[1], 1));
  edges.push_back(whole_circle(pieces[2], 2));
  Candidates held;
  for (const Edge& e : edges) held.push_back(e);
  ASSERT_EQ(held.size(), edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE(i);
    const Edge e = held[i],& x = edges[i];
    EXPECT_EQ(e.arc, x.arc);
    EXPECT_EQ(e.a, x.a);
    EXPECT_EQ(e.b, x.b);
    EXPECT_EQ(e.owner, x.owner);
    EXPECT_EQ(e.touching, x.touching);
    if (x.arc) {
      EXPECT_EQ(e.c, x.c);
      EXPECT_EQ(e.r, x.r);
      EXPECT_EQ(e.start, x.start);
      EXPECT_EQ(e.sweep, x.sweep);
    }
  }
  const Boundary from_edges = union_boundary(pieces, edges, 13);
  const Boundary from_held = union_boundary(std::vector<Piece>(pieces), std::move(held), 13);
  ASSERT_EQ(from_held.rings.size(), from_edges.rings.size());
  ASSERT_EQ(from_held.stretches.size(), from_edges.stretches.size());
  for (std::size_t i = 0; i < from_edges.stretches.size(); ++i) {
    EXPECT_EQ(from_held.stretches[i].a, from_edges.stretches[i].a);
    EXPECT_EQ(from_held.stretches[i].b, from_edges.stretches[i].b);
    EXPECT_EQ(from_held.stretches[i].arc, from_edges.stretches[i].arc);
  }
  EXPECT_NEAR(area_of(from_held, 0), area_of(from_edges, 0), 1e-12);
}

// A square with a disc on its corner: the lines stop where they enter the
// disc, the arc runs outside the square.
TEST(AreaUnion, LinesAndArcsMeet) {
  const std::vector<Piece> pieces{polygon_piece({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                  disc_piece({10, 10}, 2)};
  std::vector<Edge> edges = sides_of(pieces);
  edges.push_back(whole_circle(pieces[1], 1));
  const Boundary b = union_boundary(pieces, edges, 12);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  EXPECT_EQ(b.rings[0].count, 5u);
  EXPECT_NEAR(area_of(b, 0), 100 + 0.75 * PAI * 4, 1e-9);
}

// The area ring k encloses, each arc's segment beyond its chord added where
// the ring runs it counter-clockwise (from its start) and taken away where
// it runs it back.
double signed_area_of(const Boundary& b, std::size_t k) {
  double a = 0;
  for (std::size_t i = b.rings[k].first; i < b.rings[k].first + b.rings[k].count; ++i) {
    const Stretch& e = b.stretches[i];
    a += cross(e.a, e.b) / 2;
    if (e.arc < 0) continue;
    const Arc& arc = b.arcs[static_cast<std::size_t>(e.arc)];
    const bool ccw = length(e.a - offset(arc.c, arc.start, arc.r)) < 1e-9 * arc.r;
    a += (ccw ? 1 : -1) * arc.r * arc.r * (arc.sweep - std::sin(arc.sweep)) / 2;
  }
  return a;
}

double all_area(const Boundary& b) {
  double a = 0;
  for (std::size_t k = 0; k < b.rings.size(); ++k) a += signed_area_of(b, k);
  return a;
}

// A sector's two arcs, as the chain builder gives them: the outer one
// counter-clockwise, the inner one run back (the area outside its circle).
void add_sector_arcs(std::vector<Edge>& out, const Sector& q, int owner,
                     std::array<int, 3> touching) {
  const double end = q.start + q.sweep;
  out.push_back(arc_edge(q.c, q.ro, q.start, q.sweep, offset(q.c, q.start, q.ro),
                         offset(q.c, end, q.ro), owner, touching));
  out.push_back(arc_edge(q.c, q.ri, q.start, q.sweep, offset(q.c, q.start, q.ri),
                         offset(q.c, end, q.ri), owner, touching, true));
}

// Its two radial sides too, outwards at the start and inwards at the end.
void add_sector_radii(std::vector<Edge>& out, const Sector& q, int owner) {
  const double end = q.start + q.sweep;
  out.push_back(line_edge(offset(q.c, q.start, q.ri), offset(q.c, q.start, q.ro), owner,
                          {owner, -1, -1}));
  out.push_back(line_edge(offset(q.c, end, q.ro), offset(q.c, end, q.ri), owner, {owner, -1, -1}));
}

// Whether p lies in a piece, worked out here from the piece's definition.
bool inside(const Piece& p, Point x) {
  if (p.n == 0) return length(x - p.disc.c) <= p.disc.r;
  if (p.n == -2) {
    const Sector& q = p.sector;
    const double d = length(x - q.c);
    double at = std::atan2(x.y - q.c.y, x.x - q.c.x) - q.start;
    at -= 2 * PAI * std::floor(at / (2 * PAI));
    return d >= q.ri && d <= q.ro && at <= q.sweep;
  }
  for (int j = 0; j < p.n; ++j) {
    const Point a = p.corners[static_cast<std::size_t>(j)];
    const Point b = p.corners[static_cast<std::size_t>((j + 1) % p.n)];
    if (cross(b - a, x - a) < 0) return false;
  }
  return true;
}

// The union's area by the middles of a fine grid of cells over the box.
double grid_area(const std::vector<Piece>& pieces, Point lo, Point hi, int n) {
  const double w = (hi.x - lo.x) / n, h = (hi.y - lo.y) / n;
  long in = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Point x{lo.x + (i + 0.5) * w, lo.y + (j + 0.5) * h};
      in += std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) { return inside(p, x); });
    }
  }
  return static_cast<double>(in) * w * h;
}

// A sector alone is bounded by its two arcs, exact about its centre, and
// its two radii; the inner arc runs back, and the ring encloses the
// sector's area.
TEST(AreaUnion, ASectorIsBoundedByItsArcsAndItsRadii) {
  const std::vector<Piece> pieces{sector_piece({1, 2}, 3, 5, 0.3, 1.2)};
  std::vector<Edge> edges;
  add_sector_arcs(edges, pieces[0].sector, 0, {0, -1, -1});
  add_sector_radii(edges, pieces[0].sector, 0);
  const Boundary b = union_boundary(pieces, edges, 7);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  ASSERT_EQ(b.rings[0].count, 4u);
  EXPECT_NEAR(signed_area_of(b, 0), 0.6 * (25 - 9), 1e-9);
  int arcs = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Stretch& e = b.stretches[i];
    if (e.arc < 0) continue;
    ++arcs;
    const Arc& a = b.arcs[static_cast<std::size_t>(e.arc)];
    EXPECT_EQ(a.c, (Point{1, 2}));
    EXPECT_TRUE(a.r == 3 || a.r == 5) << a.r;
    EXPECT_NEAR(a.start, 0.3, 1e-12);
    EXPECT_NEAR(a.sweep, 1.2, 1e-12);
  }
  EXPECT_EQ(arcs, 2);
}

// A stroke along an arc as the chain builder makes it: the sector between
// the end discs, whose circles' backs are the only other candidates. The
// union is the sector and two half discs beyond its radii, by the same
// ring from the held candidates as from the edges.
TEST(AreaUnion, AStrokeAlongAnArcIsItsSectorAndTwoHalfDiscs) {
  const Point c{-2, 1};
  const double r = 4, w = 1, start = 0.5, sweep = 1.4;
  const Point pa = offset(c, start, r), pb = offset(c, start + sweep, r);
  const std::vector<Piece> pieces{disc_piece(pa, w), disc_piece(pb, w),
                                  sector_piece(c, r - w, r + w, start, sweep)};
  std::vector<Edge> edges;
  add_sector_arcs(edges, pieces[2].sector, 2, {2, 0, 1});
  // Each disc's half away from the sector, from the inner side round.
  edges.push_back(arc_edge(pa, w, start + PAI, PAI, offset(pa, start + PAI, w),
                           offset(pa, start, w), 0, {0, 2, -1}));
  edges.push_back(arc_edge(pb, w, start + sweep, PAI, offset(pb, start + sweep, w),
                           offset(pb, start + sweep + PAI, w), 1, {1, 2, -1}));
  Candidates held;
  for (const Edge& e : edges) held.push_back(e);
  const Boundary b = union_boundary(pieces, edges, 6);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  EXPECT_EQ(b.rings[0].count, 4u);
  const double expected = sweep / 2 * ((r + w) * (r + w) - (r - w) * (r - w)) + PAI * w * w;
  EXPECT_NEAR(signed_area_of(b, 0), expected, 1e-9);
  const Boundary from_held = union_boundary(std::vector<Piece>(pieces), std::move(held), 6);
  ASSERT_EQ(from_held.rings.size(), 1u);
  EXPECT_NEAR(signed_area_of(from_held, 0), expected, 1e-9);
}

// Two sectors of one ring that overlap: where their arcs coincide one is
// kept, and the union is the sector of the two angles together, its arcs
// one each.
TEST(AreaUnion, SectorsOfOneRingThatOverlapAreOne) {
  const std::vector<Piece> pieces{sector_piece({0, 0}, 2, 3, 0, 1.0),
                                  sector_piece({0, 0}, 2, 3, 0.6, 1.0)};
  std::vector<Edge> edges;
  for (int i = 0; i < 2; ++i) {
    add_sector_arcs(edges, pieces[static_cast<std::size_t>(i)].sector, i, {i, -1, -1});
    add_sector_radii(edges, pieces[static_cast<std::size_t>(i)].sector, i);
  }
  const Boundary b = union_boundary(pieces, edges, 3);
  ASSERT_EQ(b.rings.size(), 1u);
  EXPECT_TRUE(b.rings[0].closed);
  EXPECT_EQ(b.rings[0].count, 4u);
  EXPECT_NEAR(signed_area_of(b, 0), 0.8 * (9 - 4), 1e-9);
}

// Sectors with what meets them, against the area a fine grid of points
// finds inside the pieces: two arcs at a corner with a disc there (their
// inner sides cross, and a hole is left between), and a square across a
// sector's inner side and into its band.
TEST(AreaUnion, SectorsMeetOtherPiecesWhereTheirBoundariesCross) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Edge> edges;
    std::size_t rings;
    Point lo, hi;  // a box round every piece
  };
  std::vector<Case> cases;
  {
    // A lens: arcs of 120 degrees about (-10, 0) and (10, 0) of radius 20,
    // meeting at (0, +-sqrt(300)), 2 to each side, discs at the corners.
    const double y = std::sqrt(300.0), third = 2 * PAI / 3;
    Case c{"lens", {disc_piece({0, -y}, 2), disc_piece({0, y}, 2),
                    sector_piece({-10, 0}, 18, 22, -PAI / 3, third),
                    sector_piece({10, 0}, 18, 22, 2 * PAI / 3, third)},
           {}, 2, {-13, -20}, {13, 20}};
    c.edges.push_back(arc_edge({0, -y}, 2, 0, kTwoPi, {2, -y}, {2, -y}, 0, {0, -1, -1}));
    c.edges.push_back(arc_edge({0, y}, 2, 0, kTwoPi, {2, y}, {2, y}, 1, {1, -1, -1}));
    add_sector_arcs(c.edges, c.pieces[2].sector, 2, {2, 0, 1});
    add_sector_arcs(c.edges, c.pieces[3].sector, 3, {3, 1, 0});
    cases.push_back(c);
  }
  {
    Case c{"square", {sector_piece({0, 0}, 3, 5, PAI / 3, PAI / 3),
                      polygon_piece({{-1, 2}, {1, 2}, {1, 4}, {-1, 4}})},
           {}, 1, {-3, 1}, {3, 5.5}};
    add_sector_arcs(c.edges, c.pieces[0].sector, 0, {0, -1, -1});
    add_sector_radii(c.edges, c.pieces[0].sector, 0);
    for (const Edge& e : sides_of(c.pieces)) c.edges.push_back(e);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Boundary b = union_boundary(c.pieces, c.edges, 30);
    ASSERT_EQ(b.rings.size(), c.rings);
    for (const Ring& ring : b.rings) EXPECT_TRUE(ring.closed);
    const double grid = grid_area(c.pieces, c.lo, c.hi, 1500);
    EXPECT_NEAR(all_area(b), grid, 2e-3 * grid);
  }
}

}  // namespace

}  // namespace penstroke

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

}  // namespace

}  // namespace penstroke

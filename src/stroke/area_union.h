#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "stroke/point.h"

namespace penstroke {

// A disc: its centre and radius.
struct Disc {
  Point c;
  double r;
};

// A disc cut by a line: what of the disc lies left of the line from `from`
// to `to` (the region between an arc and its chord).
struct CutDisc {
  Point c;
  double r;
  Point from, to;
};

// A band along a circle at an even width: what of the ring between the
// circles (c, ri) and (c, ro) lies counter-clockwise from angle `start` by
// `sweep`, less than half a turn, so that its two radial sides bound it as
// two half-planes. One such piece stands for a whole arc of a stroke.
struct Sector {
  Point c;
  double ri, ro;  // inner and outer radius, 0 < ri < ro
  double start, sweep;
};

// A piece of a stroke's area: a disc, a convex polygon of three or four
// corners in counter-clockwise order, a disc cut by a line, or a sector of
// a ring.
struct Piece {
  int n;  // a polygon's number of corners; 0 a disc, -1 a cut disc, -2 a sector
  union {
    std::array<Point, 4> corners;  // a polygon's
    Disc disc;
    CutDisc cut;
    Sector sector;
  };
};

Piece disc_piece(Point c, double r);
Piece polygon_piece(std::initializer_list<Point> corners);
Piece cut_disc_piece(Point c, double r, Point from, Point to);
Piece sector_piece(Point c, double ri, double ro, double start, double sweep);
// The disc of a disc or a cut disc.
Disc disc_of(const Piece& p);

// A stretch of a piece's boundary, directed with the area on its left: a
// line from a to b, or an arc of the circle (c, r) counter-clockwise from
// angle `start` by `sweep`, from a to b. `owner` is the piece it bounds;
// `touching` are pieces it lies on or touches by construction (its own
// among them), which it is not clipped against. A `clockwise` arc (a
// sector's inner side) has the area outside its circle: it is still given
// counter-clockwise, a at `start`, and the boundary runs it from b to a.
struct Edge {
  bool arc;
  Point a, b;
  Point c;
  double r, start, sweep;
  int owner;
  std::array<int, 3> touching;
  bool clockwise;
};

Edge line_edge(Point a, Point b, int owner, std::array<int, 3> touching);
Edge arc_edge(Point c, double r, double start, double sweep, Point a, Point b, int owner,
              std::array<int, 3> touching, bool clockwise = false);

// Candidates in order, held in less room than as edges: a line needs only
// its ends, its owner and what it touches, and the circle and angles of
// the few that are arcs are kept beside them.
struct Candidates {
  struct Stored {
    Point a, b;
    int owner;
    std::array<int, 3> touching;
    int arc;  // its circle and angles in `arcs`, or -1 for a line
  };
  struct ArcOf {
    Point c;
    double r, start, sweep;
    bool clockwise;
  };
  std::vector<Stored> stored;
  std::vector<ArcOf> arcs;

  void reserve(std::size_t n) { stored.reserve(n); }
  void push_back(const Edge& e);
  std::size_t size() const { return stored.size(); }
  Edge operator[](std::size_t i) const;
};

// An arc of the union's boundary: of the circle (c, r), counter-clockwise
// from angle `start` by `sweep`.
struct Arc {
  Point c;
  double r, start, sweep;
};

// A stretch of the union's boundary, from a to b: a line, or the arc
// `arc` of the boundary's arcs (-1 for a line). Lines are most of a
// boundary, and they need no more.
struct Stretch {
  Point a, b;
  int arc;
};

// A boundary ring: `count` stretches from `first` on, each beginning where
// the one before ends, to within the tolerance of the union.
struct Ring {
  std::size_t first, count;
  bool closed;  // the last stretch ends where the first begins
};

// The boundary of a union: its rings, each with the area on its left, their
// stretches ring after ring, and the arcs they refer to.
struct Boundary {
  std::vector<Ring> rings;
  std::vector<Stretch> stretches;
  std::vector<Arc> arcs;
};

// Two boundaries this close, as a fraction of the size of the numbers of a
// union (its `scale`), are one: a line or circle that two pieces share by
// construction, found by two computations. The numbers are rounded to a
// part in 1e16; this leaves room for a million roundings, and lies far
// below anything the host shows.
constexpr double kCoincident = 1e-10;

// What a union took, for tests that hold its cost: the pieces looked at in
// the grid for the candidates, and those a candidate was clipped against.
struct UnionStats {
  std::size_t pieces_looked_at = 0, pieces_weighed = 0;
};

// The boundary of the union of `pieces`, as closed rings, each with the area
// on its left; arcs keep their exact circles. `candidates` must hold every
// stretch of the pieces' boundaries that can lie on the union's boundary:
// what lies inside another piece is cut away, and of stretches that coincide
// with another piece's boundary, with the area on the same side, the one of
// the lower owner is kept. `scale` is the size of the drawing's numbers, for
// the tolerances. Lines that go on from each other become one while every
// joint lies within `straight` of it, and of the scale's tolerance: how far
// the outline may stray for fewer records. A ring that did not close (it
// cannot, but for numbers at the ends of the double range) is returned as
// far as it goes.
Boundary union_boundary(const std::vector<Piece>& pieces, const std::vector<Edge>& candidates,
                        double scale, double straight = INFINITY, UnionStats* stats = nullptr);
// The same, taking the pieces and candidates over: both are freed once
// every candidate is clipped, before the boundary is traced.
Boundary union_boundary(std::vector<Piece>&& pieces, std::vector<Edge>&& candidates, double scale,
                        double straight = INFINITY, UnionStats* stats = nullptr);
Boundary union_boundary(std::vector<Piece>&& pieces, Candidates&& candidates, double scale,
                        double straight = INFINITY, UnionStats* stats = nullptr);

}  // namespace penstroke

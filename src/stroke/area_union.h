#pragma once

#include <array>
#include <vector>

#include "stroke/point.h"

namespace penstroke {

// A piece of a stroke's area: a disc, or a convex polygon of three or four
// corners in counter-clockwise order.
struct Piece {
  bool disc;
  Point c;  // a disc's centre
  double r;
  std::array<Point, 4> corners;  // a polygon's
  int n;                         // a polygon's number of corners
};

Piece disc_piece(Point c, double r);
Piece polygon_piece(std::initializer_list<Point> corners);

// A stretch of a piece's boundary, directed with the area on its left: a
// line from a to b, or an arc of the circle (c, r) counter-clockwise from
// angle `start` by `sweep`, from a to b. `owner` is the piece it bounds;
// `touching` are pieces it lies on or touches by construction (its own
// among them), which it is not clipped against.
struct Edge {
  bool arc;
  Point a, b;
  Point c;
  double r, start, sweep;
  int owner;
  std::array<int, 3> touching;
};

Edge line_edge(Point a, Point b, int owner, std::array<int, 3> touching);
Edge arc_edge(Point c, double r, double start, double sweep, Point a, Point b, int owner,
              std::array<int, 3> touching);

// A boundary ring: its edges in order, each beginning where the one before
// ends, to within the tolerance of the union.
struct Ring {
  std::vector<Edge> edges;
  bool closed;  // the last edge ends where the first begins
};

// The boundary of the union of `pieces`, as closed rings of edges, each ring
// with the area on its left; arcs keep their exact circles. `candidates`
// must hold every stretch of the pieces' boundaries that can lie on the
// union's boundary: what lies inside another piece is cut away, and of
// stretches that coincide with another piece's boundary, with the area on
// the same side, the one of the lower owner is kept. `scale` is the size of
// the drawing's numbers, for the tolerances. A ring that did not close (it
// cannot, but for numbers at the ends of the double range) is returned as
// far as it goes.
std::vector<Ring> union_boundary(std::vector<Piece> pieces, std::vector<Edge> candidates,
                                 double scale);

}  // namespace penstroke

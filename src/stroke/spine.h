#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "stroke/point.h"
#include "stroke/profile.h"

namespace penstroke {

// The path a stroke follows: pieces end to end, piece i from points[i] to
// points[i + 1], each a line or an arc of a circle, and the length along
// the path at each of its points. A loop's last point is its first.
//
// `bulge` (one per piece, the tangent of a quarter of an arc's signed
// sweep, above 0 counter-clockwise, 0 for a line) makes a piece an arc of
// a circle; what asks a piece for its length, its direction at either end
// or a point along it goes through the functions below, not through its
// ends, and a line's answers are those of its two points alone.
struct Spine {
  std::vector<Point> points;
  std::vector<double> along;  // the length along the path at each point
  std::vector<double> bulge;  // by piece; empty when every piece is a line
  bool closed;
};

inline std::size_t pieces_of(const Spine& s) { return s.points.size() - 1; }
inline bool is_line(const Spine& s, std::size_t i) { return s.bulge.empty() || s.bulge[i] == 0; }

// Piece i's direction of travel at its start and at its end (not unit).
Point heading_out(const Spine& s, std::size_t i);
Point heading_in(const Spine& s, std::size_t i);

// The point at length `at` along the spine, within its length.
Point point_at(const Spine& s, double at);

// The length of the piece from p to q with bulge b: the chord's for a line.
double piece_length(Point p, Point q, double b);

// An arc piece's circle: its centre, radius, the direction from the centre
// to its start, and its signed sweep (above 0 counter-clockwise).
struct PieceArc {
  Point c;
  double r, start, sweep;
};
PieceArc arc_of(const Spine& s, std::size_t i);

// How near a profile's radius is followed between the spine's points, as a
// fraction of the larger radius (the stroke builder's own choice, which
// its cuts of the law follow).
constexpr double kLawFollow = 1e-5;

// The half-width along a spine, by the length along it: from r0 at `from`
// to r1 at `from + span` as the profile runs (linear between for the
// straight taper). `fall` is how fast a straight taper falls: the sine of
// the angle between a straight piece and the outer tangents of two of its
// discs, the same all along. `follow` is how near the radius drawn
// straight between the spine's points keeps to a profile's (cuts_of).
struct WidthLaw {
  double r0, r1, from, span, fall;
  Profile profile;
  double follow = kLawFollow * std::max(std::fabs(r0), std::fabs(r1));
  // The law's own radius: the true side.
  double radius(double s) const {
    if (profile == Profile::straight) return r0 + (r1 - r0) * ((s - from) / span);
    const double g = profile_g(profile, (s - from) / span);
    return g == 0 ? r0 : g == 1 ? r1 : r0 + (r1 - r0) * g;
  }
  // The radius drawn at a point of the spine: the law's, lifted at the
  // cuts where it bends (lift) so that drawn straight between the points
  // it is nowhere short of the law's.
  double at(double s) const { return profile == Profile::straight ? radius(s) : radius(s) + lift(s); }
  double lift(double s) const;
  // The radius drawn at a point sampled along a curve: as at(), but within
  // the first spacing of an end the lift comes in as the square of the
  // distance, full at the cut halfway across that spacing. Samples crowd
  // toward a tip, and a whole lift between two close ones would turn their
  // sides back off the law's, leaning a pointed tip's first pieces behind
  // its chord; drawn straight between them the radius is still nowhere
  // short of the law's.
  double sampled(double s) const;
  // The most lift() adds.
  double most_lift() const;
  // The radius at the spine's start and at its end.
  double first() const { return profile_g(profile, 0) == 0 ? r0 : r1; }
  double last() const { return profile_g(profile, 1) == 1 ? r1 : r0; }
  // d(radius)/d(length along).
  double slope(double s) const {
    return (r1 - r0) * profile_slope(profile, (s - from) / span) / span;
  }
};

// Lengths along a law's spine where it is cut so that the radius, linear
// between two cuts, stays within `tol` of the law's: every end of a
// profile's stretches, and as many between as its bend needs. Empty for
// the straight taper.
std::vector<double> cuts_of(const WidthLaw& law, double tol);

// The spine with points added at the lengths `at` (ascending) that fall
// inside a piece by more than `step`; `added` tells, point by point,
// which are new.
Spine with_points_at(const Spine& s, const std::vector<double>& at, double step,
                     std::vector<bool>& added);

// The chain of points as a spine in a frame of its own: its points less
// `origin` (an exact subtraction: see own_origin), with the joints where
// it goes straight on to within `straight` dropped, so that a straight
// line cut into pieces is the line. Lengths along are those of the chain's
// own pieces. `bulge`, when not empty, holds each piece's (see Spine); a
// joint next to an arc is kept.
Spine spine_of(const std::vector<Point>& chain, bool closed, Point origin, double straight,
               const std::vector<double>& bulge = {});

// A point near the chain for its frame, along each axis: the chain's first
// point where the chain lies far from 0 for its size (reach: how far the
// stroke reaches past the chain's points), else 0. Far is at least
// kOwnFrame sizes out, so that every point less it is exact.
Point own_origin(const std::vector<Point>& chain, double reach);

// Far enough from 0 for a chain to be worked in a frame of its own: a
// frame there takes as many bits off the rounding as the chain lies sizes
// out, and a chain nearer than this keeps the drawing's own frame (and its
// every digit).
constexpr double kOwnFrame = 64;

// The spine between lengths `from` and `to` along it: its ends moved in,
// the points strictly between kept (those within `step` of either end are
// that end). An arc cut at either end keeps the sweep of what is left.
Spine between(const Spine& s, double from, double to, double step);

}  // namespace penstroke

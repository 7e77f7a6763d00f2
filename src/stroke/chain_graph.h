#pragma once

#include <cstddef>
#include <vector>

#include "stroke/outline.h"

namespace penstroke {

// Two line ends are one point when each coordinate differs by at most this
// from the first end seen there: the host prints twelve decimals, and ends a
// user snapped together differ in the last few of them.
constexpr double kSamePoint = 1e-6;

// Connected lines drawn as one stroke ("-c"). A loop's last point is its first.
struct Chain {
  std::vector<Point> points;  // in drawing order: from the start radius to the end radius
  bool closed;
  std::size_t first_line;  // index of its earliest line among the lines given
  // Only when form_chains is given headings: by piece, the element it is,
  // or ~element where it runs from its second end to its first.
  std::vector<int> members;
};

// What forming the chains took, for tests that hold its cost: the pairs of
// directions weighed at nodes of three or more ends.
struct ChainStats {
  std::size_t ways_weighed = 0;
};

// How many lines a chain is made of.
inline std::size_t lines_of(const Chain& c) { return c.points.size() - 1; }

// The chains the lines form, in the order of their earliest lines. Ends
// within kSamePoint of a node's first end meet there; a line of zero length
// and a repeat of a line (either way round) are dropped. Two lines meeting
// alone at a node go on into each other; where three or more meet, the two
// that go on most nearly straight are paired while they turn by less than a
// right angle (ties by file order), and the rest end there. A chain runs
// the way its earliest line does, a loop from that line's first point. A
// line with a coordinate that is not finite, or past kMaxDrawnMagnitude,
// meets nothing: it is a chain of its own. One-line chains keep their
// line's own points.
//
// `keys`, when given, holds a key for each line (its attribute state): a
// line goes on only into lines of its own key. At a node the rules above
// apply to each key's ends as if the others were not there, and a repeat is
// one within its key. `chain_of`, when given, receives for each line the
// index of its chain, or kZeroLength or kRepeat for a line dropped.
//
// `headings`, when given, holds two for each element, by end (2 i at its
// first point, 2 i + 1 at its second): the direction it leaves its node
// in, where that is no chord, as a curve's tangent; {0, 0} for a line.
// At a node of three or more these are the directions weighed, and a
// curve repeats only a curve of the same nodes leaving both the same way.
constexpr int kZeroLength = -1;
constexpr int kRepeat = -2;
std::vector<Chain> form_chains(const std::vector<StrokeEnds>& lines,
                               const std::vector<unsigned>& keys = {},
                               std::vector<int>* chain_of = nullptr, ChainStats* stats = nullptr,
                               const std::vector<Point>& headings = {});

// The pairing at one node of three or more ends, given in file order as the
// vector from the node to each end's other point: each end's partner (an
// index into `away`) or -1. Repeatedly the two free ends that go on most
// nearly straight are paired, while they turn by less than a right angle;
// equally straight ways go to the earlier first end, then the earlier
// second. Angles are compared exactly, in O(k log k) for k ends.
std::vector<int> pair_ends(const std::vector<Point>& away, ChainStats* stats = nullptr);

}  // namespace penstroke

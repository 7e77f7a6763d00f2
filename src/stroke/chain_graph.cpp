#include "stroke/chain_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "stroke/grid_cell.h"
#include "stroke/trig.h"

namespace penstroke {

namespace {

// Grid cells of twice the tolerance: a point within kSamePoint of a node's
// first point, with the rounding of the division, lies in the node's cell or
// one of its eight neighbours.
constexpr double kNodeCell = 2 * kSamePoint;

GridCell node_cell(Point p) { return cell_of(p, kNodeCell); }

// The nodes line ends meet at, each known by the first end seen there.
struct Nodes {
  std::vector<Point> first;
  std::vector<int> next_in_cell;
  std::unordered_map<GridCell, int, GridCellHash> cells;  // the latest node of each cell

  // The earliest node within kSamePoint of p, or a new one at p: looked
  // for in the cells the square of the tolerance round p touches.
  int find_or_add(Point p) {
    const GridCell c = node_cell(p);
    const GridCell low = node_cell({p.x - kSamePoint, p.y - kSamePoint});
    const GridCell high = node_cell({p.x + kSamePoint, p.y + kSamePoint});
    int found = -1;
    // One or two cells each way (three at most, with rounding); counted, as
    // past 2^53 cells a step of one is no step, and past 1e302 or so the
    // cell number overflows to infinity and its difference is no number.
    const auto count = [](double from, double to) {
      return to - from >= 2 ? 3 : to - from >= 1 ? 2 : 1;
    };
    const int columns = count(low.x, high.x), rows = count(low.y, high.y);
    for (int i = 0; i < columns; ++i) {
      for (int j = 0; j < rows; ++j) {
        const auto at = cells.find({low.x + i + 0.0, low.y + j + 0.0});
        if (at == cells.end()) continue;
        for (int n = at->second; n >= 0; n = next_in_cell[n]) {
          const Point q = first[n];
          if (std::fabs(p.x - q.x) <= kSamePoint && std::fabs(p.y - q.y) <= kSamePoint &&
              (found < 0 || n < found)) {
            found = n;
          }
        }
      }
    }
    if (found >= 0) return found;
    const int n = static_cast<int>(first.size());
    first.push_back(p);
    auto [at, added] = cells.emplace(c, n);
    next_in_cell.push_back(added ? -1 : at->second);
    at->second = n;
    return n;
  }
};

// A line end is 2 * line + 0 at its first point, 2 * line + 1 at its second.
int line_of(int end) { return end / 2; }
int other_end(int end) { return end ^ 1; }

struct Graph {
  std::vector<int> node;     // by end
  std::vector<int> partner;  // by end: the end it goes on into at its node, or -1
  std::vector<Point> at;     // by node: its first point
};

// A pair of line ends at one node, and how straight the way through them is.
struct Through {
  double angle;       // between the two lines as they leave the node: pi is straight on
  int first, second;  // ends, first of the earlier line
};

// Pairs the ends meeting at one node of three or more lines.
void pair_at_junction(const std::vector<int>& ends, Graph& g) {
  std::vector<Through> pairs;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      const int a = ends[i], b = ends[j];
      const Point here = g.at[g.node[a]];
      const Point ua = g.at[g.node[other_end(a)]] - here;
      const Point ub = g.at[g.node[other_end(b)]] - here;
      // Turning by less than a right angle: the lines leave at more than one.
      if (!(dot(ua, ub) < 0)) continue;
      const double angle = trig::atan2(std::fabs(cross(ua, ub)), dot(ua, ub));
      pairs.push_back(a < b ? Through{angle, a, b} : Through{angle, b, a});
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Through& p, const Through& q) {
    if (p.angle != q.angle) return p.angle > q.angle;
    if (line_of(p.first) != line_of(q.first)) return line_of(p.first) < line_of(q.first);
    return line_of(p.second) < line_of(q.second);
  });
  for (const Through& p : pairs) {
    if (g.partner[p.first] >= 0 || g.partner[p.second] >= 0) continue;
    g.partner[p.first] = p.second;
    g.partner[p.second] = p.first;
  }
}

// Pairs the ends meeting at one node: two go on into each other.
void pair_at_node(const int* ends, int count, Graph& g) {
  if (count == 2) {
    g.partner[ends[0]] = ends[1];
    g.partner[ends[1]] = ends[0];
  } else if (count > 2) {
    pair_at_junction(std::vector<int>(ends, ends + count), g);
  }
}

// A line by its two nodes, the lower first, and its key: a second line with
// the same is a repeat.
struct Repeat {
  int low, high;
  unsigned key;
  bool operator==(const Repeat& o) const { return low == o.low && high == o.high && key == o.key; }
};

struct RepeatHash {
  std::size_t operator()(const Repeat& r) const {
    const std::uint64_t nodes =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.low)) << 32) |
        static_cast<std::uint32_t>(r.high);
    return std::hash<std::uint64_t>{}(nodes ^
                                      (static_cast<std::uint64_t>(r.key) * 0x9E3779B97F4A7C15u));
  }
};

// The ends that go on from `end` (exclusive), following partners, until a
// free end or, for a loop, `stop`. Returns false at a loop.
bool walk(const Graph& g, int end, int stop, std::vector<int>& exits) {
  for (int p = g.partner[end]; p >= 0; p = g.partner[end]) {
    if (p == stop) return false;
    end = other_end(p);
    exits.push_back(end);
  }
  return true;
}

}  // namespace

std::vector<Chain> form_chains(const std::vector<StrokeEnds>& lines,
                               const std::vector<unsigned>& keys, std::vector<int>* chain_of) {
  const std::size_t n = lines.size();
  const auto key_of = [&](int end) { return keys.empty() ? 0u : keys[line_of(end)]; };
  Nodes nodes;
  Graph g;
  g.node.assign(2 * n, -1);
  g.partner.assign(2 * n, -1);
  std::vector<char> kept(n, 0), alone(n, 0);
  std::unordered_set<Repeat, RepeatHash> seen;
  seen.reserve(n);
  nodes.cells.reserve(n);
  if (chain_of) chain_of->assign(n, kZeroLength);
  for (std::size_t i = 0; i < n; ++i) {
    const StrokeEnds& s = lines[i];
    if (!finite(s.p1) || !finite(s.p2)) {
      alone[i] = 1;
      continue;
    }
    const int a = nodes.find_or_add(s.p1), b = nodes.find_or_add(s.p2);
    if (a == b) continue;  // zero length
    if (!seen.insert({std::min(a, b), std::max(a, b), key_of(static_cast<int>(2 * i))}).second) {
      if (chain_of) (*chain_of)[i] = kRepeat;
      continue;
    }
    kept[i] = 1;
    g.node[2 * i] = a;
    g.node[2 * i + 1] = b;
  }
  g.at = nodes.first;

  // The ends at each node, in file order.
  std::vector<int> start(g.at.size() + 1, 0);
  for (const int v : g.node) {
    if (v >= 0) ++start[v + 1];
  }
  for (std::size_t v = 0; v < g.at.size(); ++v) start[v + 1] += start[v];
  std::vector<int> ends_at(static_cast<std::size_t>(start.back()));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (std::size_t e = 0; e < g.node.size(); ++e) {
    if (g.node[e] >= 0) ends_at[fill[g.node[e]]++] = static_cast<int>(e);
  }
  for (std::size_t v = 0; v < g.at.size(); ++v) {
    int* ends = ends_at.data() + start[v];
    const int count = start[v + 1] - start[v];
    // Each key's ends in turn, in file order.
    if (!keys.empty() && count > 1) {
      std::stable_sort(ends, ends + count, [&](int a, int b) { return key_of(a) < key_of(b); });
    }
    for (int from = 0, to; from < count; from = to) {
      for (to = from + 1; to < count && key_of(ends[to]) == key_of(ends[from]);) ++to;
      pair_at_node(ends + from, to - from, g);
    }
  }

  std::vector<Chain> chains;
  std::vector<char> drawn(n, 0);
  std::vector<int> ahead, behind;
  const auto belongs = [&](std::size_t line) {
    if (chain_of) (*chain_of)[line] = static_cast<int>(chains.size());
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (alone[i]) {
      belongs(i);
      chains.push_back({{lines[i].p1, lines[i].p2}, false, i});
    }
    if (!kept[i] || drawn[i]) continue;
    const int e0 = static_cast<int>(2 * i), e1 = e0 + 1;
    ahead.clear();
    behind.clear();
    const bool open = walk(g, e1, e0, ahead);
    if (open) walk(g, e0, -1, behind);
    const std::size_t count = 1 + ahead.size() + behind.size();
    Chain c{{}, !open, i};
    if (count == 1) {
      c.points = {lines[i].p1, lines[i].p2};
    } else {
      c.points.reserve(count + 1);
      for (auto e = behind.rbegin(); e != behind.rend(); ++e) c.points.push_back(g.at[g.node[*e]]);
      c.points.push_back(g.at[g.node[e0]]);
      c.points.push_back(g.at[g.node[e1]]);
      // A loop's last exit is back at its first point.
      for (const int e : ahead) c.points.push_back(g.at[g.node[e]]);
    }
    drawn[i] = 1;
    belongs(i);
    for (const std::vector<int>* side : {&ahead, &behind}) {
      for (const int e : *side) {
        drawn[line_of(e)] = 1;
        belongs(static_cast<std::size_t>(line_of(e)));
      }
    }
    chains.push_back(std::move(c));
  }
  return chains;
}

}  // namespace penstroke

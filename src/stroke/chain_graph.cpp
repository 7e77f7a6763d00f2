#include "stroke/chain_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <queue>
#include <unordered_map>

#include "stroke/exact_sign.h"
#include "stroke/grid_cell.h"
#include "stroke/trig.h"

namespace penstroke {

namespace {

// Grid cells of twice the tolerance: a point within kSamePoint of a node's
// first point, with the rounding of the division, lies in the node's cell or
// one of its eight neighbours.
constexpr double kNodeCell = 2 * kSamePoint;

// floor(v), exactly as std::floor gives it for every v but -0 (0 here),
// without a call into the C library (six of them for every line end looked
// up): below 2^52 the truncation to a 64-bit integer, one less where that
// rounded up; from 2^52 on every double is a whole number already.
double whole_below(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  const double t = static_cast<double>(static_cast<std::int64_t>(v));
  return t > v ? t - 1 : t;
}

// The same cell as cell_of(p, kNodeCell) gives: -0 becomes 0.
GridCell node_cell(Point p) {
  return {whole_below(p.x / kNodeCell) + 0.0, whole_below(p.y / kNodeCell) + 0.0};
}

// The least power of two, at least 16, that is at least twice `count`:
// the size of an open-addressed table that holds that many.
std::size_t table_size(std::size_t count) {
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  return size;
}

// The nodes line ends meet at, each known by the first end seen there.
struct Nodes {
  std::vector<Point> first;
  std::vector<GridCell> cell;  // by node: the cell of its first point
  std::vector<int> next_in_cell;
  // Open-addressed by cell: the latest node of each cell, or -1.
  std::vector<int> slot = std::vector<int>(16, -1);

  // Where cell c's latest node stands in `slot`, or the free place for it.
  std::size_t place_of(const GridCell& c) const {
    const std::size_t mask = slot.size() - 1;
    std::size_t at = GridCellHash()(c) & mask;
    while (slot[at] >= 0 && !(cell[static_cast<std::size_t>(slot[at])] == c)) at = (at + 1) & mask;
    return at;
  }

  // Room for `count` nodes without growing.
  void reserve(std::size_t count) {
    first.reserve(count);
    cell.reserve(count);
    next_in_cell.reserve(count);
    if (table_size(count) > slot.size()) rehash(table_size(count));
  }

  void rehash(std::size_t size) {
    const std::vector<int> old = std::move(slot);
    slot.assign(size, -1);
    for (const int n : old) {
      if (n >= 0) slot[place_of(cell[static_cast<std::size_t>(n)])] = n;
    }
  }

  // The point looked up last and its node: where lines follow on from each
  // other, every end but the first is the end before it again, bit for bit.
  Point last_point{0, 0};
  int last_node = -1;

  // The earliest node within kSamePoint of p, or a new one at p. Nodes are
  // only added, each after every node before it, so a point keeps the node
  // it got: the last one needs no search.
  int find_or_add(Point p) {
    if (last_node >= 0 && p == last_point) return last_node;
    last_point = p;
    last_node = search_or_add(p);
    return last_node;
  }

  // find_or_add by search: looked for in the cells the square of the
  // tolerance round p touches.
  int search_or_add(Point p) {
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
        for (int n = slot[place_of({low.x + i + 0.0, low.y + j + 0.0})]; n >= 0;
             n = next_in_cell[static_cast<std::size_t>(n)]) {
          const Point q = first[static_cast<std::size_t>(n)];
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
    cell.push_back(c);
    // table_size(first.size()) > slot.size(), slot.size() being a power of two from 16.
    if (2 * first.size() > slot.size()) rehash(2 * slot.size());
    const std::size_t at = place_of(c);
    next_in_cell.push_back(slot[at]);
    slot[at] = n;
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
  const std::vector<Point>* headings;  // by end, where given (form_chains)
};

// Whether an end leaves its node along a heading of its own, not its chord.
bool curved(const Graph& g, int end) {
  return !g.headings->empty() && (*g.headings)[static_cast<std::size_t>(end)] != Point{0, 0};
}

// Pairs the ends meeting at one node of three or more lines.
void pair_at_junction(const std::vector<int>& ends, Graph& g, ChainStats* stats) {
  const Point here = g.at[g.node[ends[0]]];
  std::vector<Point> away(ends.size());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    away[i] = curved(g, ends[i]) ? (*g.headings)[static_cast<std::size_t>(ends[i])]
                                 : g.at[g.node[other_end(ends[i])]] - here;
  }
  const std::vector<int> partner = pair_ends(away, stats);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (partner[i] >= 0) g.partner[ends[i]] = ends[static_cast<std::size_t>(partner[i])];
  }
}

// Pairs the ends meeting at one node: two go on into each other.
void pair_at_node(const int* ends, int count, Graph& g, ChainStats* stats) {
  if (count == 2) {
    g.partner[ends[0]] = ends[1];
    g.partner[ends[1]] = ends[0];
  } else if (count > 2) {
    pair_at_junction(std::vector<int>(ends, ends + count), g, stats);
  }
}

// A line by its two nodes, the lower first, and its key: a second line with
// the same is a repeat.
struct Repeat {
  int low, high;
  unsigned key;
  bool operator==(const Repeat& o) const { return low == o.low && high == o.high && key == o.key; }
};

// For the curves' map of repeats, which few files fill.
struct RepeatHash {
  std::size_t operator()(const Repeat& r) const {
    const std::uint64_t nodes =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.low)) << 32) |
        static_cast<std::uint32_t>(r.high);
    return std::hash<std::uint64_t>{}(nodes ^
                                      (static_cast<std::uint64_t>(r.key) * 0x9E3779B97F4A7C15u));
  }
};

// The lines kept so far by their Repeat, open-addressed; a slot whose two
// nodes are the same is free, as a line kept joins two.
struct Repeats {
  std::vector<Repeat> slot;

  explicit Repeats(std::size_t count) : slot(table_size(count), Repeat{0, 0, 0}) {}

  // Adds r: false when it was there already.
  bool insert(const Repeat& r) {
    const std::size_t mask = slot.size() - 1;
    const std::uint64_t nodes = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.low)) << 32) |
                                static_cast<std::uint32_t>(r.high);
    const std::uint64_t h = (nodes ^ (static_cast<std::uint64_t>(r.key) << 16)) * 0x9E3779B97F4A7C15u;
    for (std::size_t at = static_cast<std::size_t>(h ^ (h >> 29)) & mask;; at = (at + 1) & mask) {
      if (slot[at] == r) return false;
      if (slot[at].low == slot[at].high) {
        slot[at] = r;
        return true;
      }
    }
  }
};

// Sorts the `count` ends at `ends` by their key, those of one key in the
// order they had. Nearly every node holds two ends or a few: they are
// sorted in place, where std::stable_sort would take a buffer for each.
template <typename KeyOf>
void stable_sort_by_key(int* ends, int count, const KeyOf& key_of) {
  if (count > 16) {
    std::stable_sort(ends, ends + count, [&](int a, int b) { return key_of(a) < key_of(b); });
    return;
  }
  for (int i = 1; i < count; ++i) {
    const int e = ends[i];
    int j = i;
    for (; j > 0 && key_of(ends[j - 1]) > key_of(e); --j) ends[j] = ends[j - 1];
    ends[j] = e;
  }
}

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

std::vector<int> pair_ends(const std::vector<Point>& away, ChainStats* stats) {
  const int k = static_cast<int>(away.size());
  std::vector<int> partner(away.size(), -1);
  // The ends by direction, counter-clockwise from the x axis, and those of
  // one direction in file order: each run of one direction is a class.
  std::vector<int> order(away.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return direction_before(away[a], away[b]); });
  std::vector<int> front, stop;  // by class: its next free end in `order`, and its last + 1
  for (int i = 0; i < k; ++i) {
    if (i == 0 || direction_before(away[order[i - 1]], away[order[i]])) {
      if (i > 0) stop.push_back(i);
      front.push_back(i);
    }
  }
  stop.push_back(k);
  const int classes = static_cast<int>(front.size());
  std::vector<Point> towards(front.size());
  for (int c = 0; c < classes; ++c) towards[c] = away[order[front[c]]];

  // Each class twice round the circle: its own direction (item 2c) and the
  // opposite one (item 2c + 1), in one ring by direction. The straightest
  // way through the node pairs an end of one class with an end of another
  // whose opposite is nearest to it: with nothing between them on the
  // ring, or anything between would be nearer still. So only neighbours
  // on the ring are weighed, and the ring closes up as classes run out.
  std::vector<int> items(2 * front.size());
  std::iota(items.begin(), items.end(), 0);
  const auto item_direction = [&](int t) {
    const Point u = towards[t / 2];
    return t % 2 ? Point{-u.x, -u.y} : u;
  };
  std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
    return direction_before(item_direction(a), item_direction(b));
  });
  std::vector<int> before(items.size()), after(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    after[items[i]] = items[(i + 1) % items.size()];
    before[items[(i + 1) % items.size()]] = items[i];
  }

  // A way through: an end of class x and one of class y, the earlier end
  // first; better when straighter, then by file order.
  struct Way {
    int x, y, first, second;
  };
  const auto free_ends = [&](Way& w) {
    const int a = order[front[w.x]], b = order[front[w.y]];
    w.first = std::min(a, b);
    w.second = std::max(a, b);
  };
  const auto worse = [&](const Way& p, const Way& q) {
    const int s = compare_straightness(towards[p.x], towards[p.y], towards[q.x], towards[q.y]);
    if (s != 0) return s > 0;
    return p.first != q.first ? p.first > q.first : p.second > q.second;
  };
  std::priority_queue<Way, std::vector<Way>, decltype(worse)> ways(worse);
  const auto used_up = [&](int c) { return front[c] == stop[c]; };
  // Neighbours on the ring, one class's direction and another's opposite:
  // weighed once, as the ring is the same turned by a half turn (the pair
  // of the other class's direction and this one's opposite).
  const auto weigh = [&](int t, int u) {
    if (t % 2 == u % 2 || t / 2 == u / 2) return;
    const int x = t % 2 ? u / 2 : t / 2, y = t % 2 ? t / 2 : u / 2;
    if (x > y || used_up(x) || used_up(y)) return;
    // Turning by less than a right angle: the lines leave at more than one.
    if (dot_sign(towards[x], towards[y]) >= 0) return;
    if (stats) ++stats->ways_weighed;
    Way w{x, y, 0, 0};
    free_ends(w);
    ways.push(w);
  };
  for (const int t : items) weigh(t, after[t]);
  const auto drop = [&](int c) {
    for (const int t : {2 * c, 2 * c + 1}) {
      const int b = before[t], a = after[t];
      after[b] = a;
      before[a] = b;
      if (b != t && a != t) weigh(b, a);
    }
  };
  while (!ways.empty()) {
    Way w = ways.top();
    ways.pop();
    if (used_up(w.x) || used_up(w.y)) continue;
    const Way was = w;
    free_ends(w);
    if (w.first != was.first || w.second != was.second) {
      // Its ends were taken by a better way: it is weighed again with the next.
      ways.push(w);
      continue;
    }
    partner[static_cast<std::size_t>(w.first)] = w.second;
    partner[static_cast<std::size_t>(w.second)] = w.first;
    ++front[w.x];
    ++front[w.y];
    if (used_up(w.x)) drop(w.x);
    if (used_up(w.y)) drop(w.y);
    if (used_up(w.x) || used_up(w.y)) continue;
    // Both classes have ends left: the next two of them are a way too.
    free_ends(w);
    ways.push(w);
  }
  return partner;
}

std::vector<Chain> form_chains(const std::vector<StrokeEnds>& lines,
                               const std::vector<unsigned>& keys, std::vector<int>* chain_of,
                               ChainStats* stats, const std::vector<Point>& headings) {
  const std::size_t n = lines.size();
  const auto key_of = [&](int end) { return keys.empty() ? 0u : keys[line_of(end)]; };
  Nodes nodes;
  Graph g;
  g.headings = &headings;
  // The curves kept so far by their nodes and key, for their repeats.
  std::unordered_map<Repeat, std::vector<int>, RepeatHash> curves;
  // Two headings that leave the same way, to the rounding of a tangent.
  const auto same_way = [](Point u, Point v) {
    return dot(u, v) > 0 && std::fabs(cross(u, v)) <= 1e-9 * length(u) * length(v);
  };
  g.node.assign(2 * n, -1);
  g.partner.assign(2 * n, -1);
  std::vector<char> kept(n, 0), alone(n, 0);
  Repeats seen(n);
  nodes.reserve(n + 1);
  if (chain_of) chain_of->assign(n, kZeroLength);
  for (std::size_t i = 0; i < n; ++i) {
    const StrokeEnds& s = lines[i];
    if (!within_drawn_limit(s.p1) || !within_drawn_limit(s.p2)) {
      alone[i] = 1;
      continue;
    }
    const int a = nodes.find_or_add(s.p1), b = nodes.find_or_add(s.p2);
    const int e = static_cast<int>(2 * i);
    if (curved(g, e) || curved(g, e + 1)) {
      // A curve may close on itself at one node; it repeats an earlier
      // curve that leaves the same nodes the same ways, either way round.
      const Repeat r{std::min(a, b), std::max(a, b), key_of(e)};
      std::vector<int>& same = curves[r];
      const auto repeats = [&](int j) {
        const Point* h = headings.data();
        return (same_way(h[e], h[2 * j]) && same_way(h[e + 1], h[2 * j + 1])) ||
               (a != b && same_way(h[e], h[2 * j + 1]) && same_way(h[e + 1], h[2 * j]));
      };
      if (std::any_of(same.begin(), same.end(), repeats)) {
        if (chain_of) (*chain_of)[i] = kRepeat;
        continue;
      }
      same.push_back(static_cast<int>(i));
      kept[i] = 1;
      g.node[e] = a;
      g.node[e + 1] = b;
      continue;
    }
    if (a == b) continue;  // zero length
    if (!seen.insert({std::min(a, b), std::max(a, b), key_of(static_cast<int>(2 * i))})) {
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
    if (!keys.empty() && count > 1) stable_sort_by_key(ends, count, key_of);
    for (int from = 0, to; from < count; from = to) {
      for (to = from + 1; to < count && key_of(ends[to]) == key_of(ends[from]);) ++to;
      pair_at_node(ends + from, to - from, g, stats);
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
      chains.push_back({{lines[i].p1, lines[i].p2}, false, i,
                        headings.empty() ? std::vector<int>{} : std::vector<int>{static_cast<int>(i)}});
    }
    if (!kept[i] || drawn[i]) continue;
    const int e0 = static_cast<int>(2 * i), e1 = e0 + 1;
    ahead.clear();
    behind.clear();
    const bool open = walk(g, e1, e0, ahead);
    if (open) walk(g, e0, -1, behind);
    const std::size_t count = 1 + ahead.size() + behind.size();
    Chain c{{}, !open, i, {}};
    if (!headings.empty()) {
      // Behind, each line is run from the end walked to; ahead, to it.
      for (auto e = behind.rbegin(); e != behind.rend(); ++e) {
        c.members.push_back(*e % 2 ? ~line_of(*e) : line_of(*e));
      }
      c.members.push_back(static_cast<int>(i));
      for (const int e : ahead) c.members.push_back(e % 2 ? line_of(e) : ~line_of(e));
    }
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

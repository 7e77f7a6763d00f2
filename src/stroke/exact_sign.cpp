#include "stroke/exact_sign.h"

#include <cmath>

namespace penstroke {

namespace {

// Half the distance from 1 to the next double: the relative error of one
// rounded operation.
constexpr double kRoundoff = 1.1102230246251565e-16;

// Splits a double into halves of 26 bits whose products are exact.
constexpr double kSplitter = 134217729.0;  // 2^27 + 1

// A number held exactly as a sum of doubles of increasing magnitude that do
// not overlap (Shewchuk's expansions); its sign is that of its last term.
// Room for the largest sum here: two products of two four-term sums.
struct Expansion {
  double term[72];
  int n = 0;
};

void two_sum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double b_part = sum - a, a_part = sum - b_part;
  error = (a - a_part) + (b - b_part);
}

void split(double a, double& high, double& low) {
  const double c = kSplitter * a, big = c - a;
  high = c - big;
  low = a - high;
}

void two_product(double a, double b, double& product, double& error) {
  product = a * b;
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  error = al * bl - (((product - ah * bh) - al * bh) - ah * bl);
}

// e + b, exactly, dropping zero terms.
void add(Expansion& e, double b) {
  int n = 0;
  double carry = b;
  for (int i = 0; i < e.n; ++i) {
    double sum, error;
    two_sum(carry, e.term[i], sum, error);
    carry = sum;
    if (error != 0) e.term[n++] = error;
  }
  if (carry != 0) e.term[n++] = carry;
  e.n = n;
}

// e + a b, exactly.
void add_product(Expansion& e, double a, double b) {
  double product, error;
  two_product(a, b, product, error);
  add(e, error);
  add(e, product);
}

int sign_of(const Expansion& e) { return e.n == 0 ? 0 : e.term[e.n - 1] > 0 ? 1 : -1; }

Expansion exact_cross(Point u, Point v) {
  Expansion e;
  add_product(e, u.x, v.y);
  add_product(e, -u.y, v.x);
  return e;
}

Expansion exact_dot(Point u, Point v) {
  Expansion e;
  add_product(e, u.x, v.x);
  add_product(e, u.y, v.y);
  return e;
}

// out + k x y, exactly, for a sign k of 1 or -1.
void add_product(Expansion& out, int k, const Expansion& x, const Expansion& y) {
  for (int i = 0; i < x.n; ++i) {
    for (int j = 0; j < y.n; ++j) add_product(out, k * x.term[i], y.term[j]);
  }
}

int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

int cross_sign(Point u, Point v) {
  const double p = u.x * v.y, q = u.y * v.x, c = p - q;
  // The rounded difference is off by at most this much (Shewchuk's bound
  // for the orientation test, rounded up).
  if (std::fabs(c) > 4 * kRoundoff * (std::fabs(p) + std::fabs(q))) return sign(c);
  return sign_of(exact_cross(u, v));
}

int dot_sign(Point u, Point v) {
  const double p = u.x * v.x, q = u.y * v.y, d = p + q;
  if (std::fabs(d) > 4 * kRoundoff * (std::fabs(p) + std::fabs(q))) return sign(d);
  return sign_of(exact_dot(u, v));
}

bool direction_before(Point u, Point v) {
  const auto lower = [](Point p) { return p.y < 0 || (p.y == 0 && p.x < 0); };
  if (lower(u) != lower(v)) return lower(v);
  return cross_sign(u, v) > 0;
}

int compare_straightness(Point a, Point b, Point c, Point d) {
  // The turn from a to -b is smaller when |cross(a, b)| / -dot(a, b) is:
  // the sign of |cross(a, b)| (-dot(c, d)) - |cross(c, d)| (-dot(a, b)).
  const double c1 = cross(a, b), d1 = dot(a, b), c2 = cross(c, d), d2 = dot(c, d);
  const double x = std::fabs(c1) * -d2 - std::fabs(c2) * -d1;
  // Each product of two components is off by a rounding; each sum of two
  // by another; then the two products of those and their difference.
  const double mc1 = std::fabs(a.x * b.y) + std::fabs(a.y * b.x);
  const double md1 = std::fabs(a.x * b.x) + std::fabs(a.y * b.y);
  const double mc2 = std::fabs(c.x * d.y) + std::fabs(c.y * d.x);
  const double md2 = std::fabs(c.x * d.x) + std::fabs(c.y * d.y);
  if (std::fabs(x) > 16 * kRoundoff * (mc1 * md2 + mc2 * md1)) return sign(x);
  const Expansion e1 = exact_cross(a, b), f1 = exact_dot(a, b);
  const Expansion e2 = exact_cross(c, d), f2 = exact_dot(c, d);
  // |e1| (-f2) + |e2| f1.
  Expansion out;
  add_product(out, -sign_of(e1), e1, f2);
  add_product(out, sign_of(e2), e2, f1);
  return sign_of(out);
}

}  // namespace penstroke

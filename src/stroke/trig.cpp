#include "stroke/trig.h"

#include <array>
#include <cmath>

namespace penstroke::trig {

namespace {

// A number as the unevaluated sum of two doubles, |lo| at most half an ulp
// of hi: about 106 bits.
struct DD {
  double hi, lo;
};

// a + b exactly, for |a| >= |b| or a == 0.
constexpr DD fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly.
constexpr DD two_sum(double a, double b) {
  const double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a as halves of 26 and 27 bits, so that the product of two halves is exact.
constexpr DD split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b exactly, for |a| and |b| below 2^996.
constexpr DD two_prod(double a, double b) {
  const double p = a * b;
  const DD x = split(a), y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

constexpr DD neg(DD a) { return {-a.hi, -a.lo}; }

constexpr DD add(DD a, DD b) {
  const DD s = two_sum(a.hi, b.hi), t = two_sum(a.lo, b.lo);
  const DD u = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(u.hi, u.lo + t.lo);
}

constexpr DD mul(DD a, DD b) {
  const DD p = two_prod(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

constexpr DD div(DD a, DD b) {
  const double q = a.hi / b.hi;
  const DD p = two_prod(q, b.hi);
  return fast_two_sum(q, (((a.hi - p.hi) - p.lo) + a.lo - q * b.lo) / b.hi);
}

constexpr DD dd(double a) { return {a, 0}; }

// The constants of pi, from mpmath at 320 bits (tools/trig-reference
// --constants prints them). pi/2 as a sum of pieces, to 2^-268: the first
// three of 33 bits, so that their products with a quadrant count below 2^20
// are exact.
constexpr double kHalfPiPieces[6] = {0x1.921fb544p+0,         0x1.0b4611a6p-34,
                                     0x1.3198a2ep-69,         0x1.b839a252049c1p-104,
                                     0x1.14cf98e804178p-160, -0x1.59c4ec64ddaebp-215};
constexpr DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kHalfPi = {kPi.hi / 2, kPi.lo / 2};
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;  // the double nearest 3 pi/4
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;       // the double nearest 2/pi
constexpr double kLargest = 0x1p20;                       // sin and cos: |x| at most
constexpr double kRoundToInteger = 0x1.8p52;              // added and taken off

// The fast paths' errors stay below 2^-64 of their results (from their
// rounding steps and the series' first terms left out); a result is
// accepted when everything within four times that rounds to it.
constexpr double kFastError = 0x1p-62;

// The tables' points: multiples of 1/64, so that the rest is below 1/128.
constexpr int kSteps = 64;
constexpr double kStep = 1.0 / kSteps;

// (-1)^m / (2m + 1)! and (-1)^m / (2m)!: the Taylor series of sin and cos.
template <std::size_t N>
struct Series {
  std::array<DD, N> sin, cos;
};
template <std::size_t N>
constexpr Series<N> taylor() {
  Series<N> s{};
  DD f = dd(1);  // 1/n!
  for (std::size_t n = 0; n < 2 * N; ++n) {
    if (n > 0) f = div(f, dd(static_cast<double>(n)));
    const DD term = (n / 2) % 2 ? neg(f) : f;
    (n % 2 ? s.sin : s.cos)[n / 2] = term;
  }
  return s;
}

// Horner's rule in t^2 over the first `terms` coefficients, from the last.
constexpr DD in_squares(const DD* c, std::size_t terms, DD t2) {
  DD acc = c[terms - 1];
  for (std::size_t m = terms - 1; m-- > 0;) acc = add(c[m], mul(t2, acc));
  return acc;
}

// To t^29 and t^30: below 2^-120 at the table's last point, 50/64.
constexpr auto kTaylor = taylor<16>();

struct SinCosDD {
  DD sin, cos;
};

constexpr SinCosDD sin_cos_series(DD t, std::size_t terms) {
  const DD t2 = mul(t, t);
  return {mul(t, in_squares(kTaylor.sin.data(), terms, t2)), in_squares(kTaylor.cos.data(), terms, t2)};
}

// sin and cos of i/64 up to pi/4 (and the little a reduction leaves past it).
constexpr std::array<SinCosDD, 51> sin_cos_table() {
  std::array<SinCosDD, 51> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = sin_cos_series(dd(i * kStep), 16);
  return t;
}
constexpr auto kSinCos = sin_cos_table();

// atan(j/64) for 0 <= j <= 64, by Euler's series,
//   atan x = sum over n of (2^2n (n!)^2 / (2n + 1)!) x^(2n+1) / (1 + x^2)^(n+1),
// whose terms shrink at least by half each; summed from the smallest.
constexpr DD atan_euler(DD x) {
  const DD one_plus = add(dd(1), mul(x, x)), y = div(mul(x, x), one_plus);
  std::array<DD, 120> term{};
  term[0] = div(x, one_plus);
  for (std::size_t n = 1; n < term.size(); ++n)
    term[n] = div(mul(term[n - 1], mul(y, dd(2.0 * n))), dd(2.0 * n + 1));
  DD sum = dd(0);
  for (std::size_t n = term.size(); n-- > 0;) sum = add(sum, term[n]);
  return sum;
}
constexpr std::array<DD, kSteps + 1> atan_table() {
  std::array<DD, kSteps + 1> t{};
  for (std::size_t j = 0; j < t.size(); ++j) t[j] = atan_euler(dd(j * kStep));
  return t;
}
constexpr auto kAtan = atan_table();

// (-1)^m / (2m + 1): the series of atan, to u^17 (below 2^-130 for u <= 1/128).
constexpr std::array<DD, 9> atan_series() {
  std::array<DD, 9> c{};
  for (std::size_t m = 0; m < c.size(); ++m) {
    const DD q = div(dd(1), dd(2.0 * m + 1));
    c[m] = m % 2 ? neg(q) : q;
  }
  return c;
}
constexpr auto kAtanSeries = atan_series();

// The NaN of an argument out of the domain, as the C functions give it: a
// NaN argument itself, else the processor's NaN of an invalid operation.
double invalid(double x) { return (x - x) / (x - x); }

// Sets `out` to the double nearest v.hi + v.lo when every value within
// kFastError of it rounds to the same double.
bool rounds_surely(DD v, double& out) {
  const double e = kFastError * std::fabs(v.hi);
  out = v.hi + (v.lo + e);
  return out == v.hi + (v.lo - e);
}

// x - k pi/2 with k the integer nearest x 2/pi, for |x| <= 2^20: to 2^-132
// fast, to 2^-190 accurate (the nearest double to a multiple of pi/2 there
// is farther than 2^-62 from it).
struct Reduced {
  DD r;
  unsigned quadrant;  // k mod 4
};
Reduced reduce(double x, bool accurate) {
  const double k = (x * kTwoOverPi + kRoundToInteger) - kRoundToInteger;
  const double* p = kHalfPiPieces;
  const double y = x - k * p[0];  // exact: k p[0] is, and lies within a factor 2 of x
  const DD s = two_sum(y, -(k * p[1]));
  const DD t = two_sum(s.hi, -(k * p[2]));
  const unsigned quadrant = static_cast<unsigned>(static_cast<long long>(k)) & 3u;
  if (!accurate) {
    const DD r = two_sum(t.hi, (s.lo + t.lo) - k * p[3]);
    return {r, quadrant};
  }
  DD tail = two_sum(s.lo, t.lo);
  tail = add(tail, neg(two_prod(k, p[3])));
  tail = add(tail, neg(two_prod(k, p[4])));
  tail = add(tail, dd(-(k * p[5])));
  const DD r = two_sum(t.hi, tail.hi);
  return {fast_two_sum(r.hi, r.lo + tail.lo), quadrant};
}

// sin and cos of r, |r| <= pi/4 + 2^-33, around the table's nearest point a
// (t = r - a below 1/128): sin(a + t) = S cos t + C sin t and
// cos(a + t) = C cos t - S sin t.
SinCosDD near_zero(DD r, bool accurate) {
  const bool negative = r.hi < 0;
  if (negative) r = neg(r);
  const int i = static_cast<int>(r.hi * kSteps + 0.5);
  const SinCosDD& a = kSinCos[static_cast<std::size_t>(i)];
  const DD t = two_sum(r.hi - i * kStep, r.lo);  // the difference is exact
  SinCosDD v;
  if (accurate) {
    const SinCosDD f = sin_cos_series(t, 8);  // to t^15 and t^14: below 2^-130
    v = {add(mul(a.sin, f.cos), mul(a.cos, f.sin)), add(mul(a.cos, f.cos), neg(mul(a.sin, f.sin)))};
  } else {
    // cos t - 1 and sin t - t to t^8 and t^9, in doubles: 2^-15 and 2^-23
    // of the result at most, so that their rounding stays below 2^-66.
    const double t2 = t.hi * t.hi;
    const double cm1 = t2 * (-0.5 + t2 * (1.0 / 24 + t2 * (-1.0 / 720 + t2 * (1.0 / 40320))));
    const double sm =
        t.hi * t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880))));
    // S + C t + S (cos t - 1) + C (sin t - t), the first two exactly.
    const DD ct = two_prod(a.cos.hi, t.hi);
    const DD sh = two_sum(a.sin.hi, ct.hi);
    const double sl = sh.lo + (ct.lo + (a.sin.lo + (a.cos.hi * t.lo + a.cos.lo * t.hi) +
                                        (a.sin.hi * cm1 + a.cos.hi * sm)));
    // C - S t + C (cos t - 1) - S (sin t - t)
    const DD st = two_prod(a.sin.hi, t.hi);
    const DD ch = two_sum(a.cos.hi, -st.hi);
    const double cl = ch.lo + (-st.lo + (a.cos.lo - (a.sin.hi * t.lo + a.sin.lo * t.hi) +
                                         (a.cos.hi * cm1 - a.sin.hi * sm)));
    v = {fast_two_sum(sh.hi, sl), fast_two_sum(ch.hi, cl)};
  }
  if (negative) v.sin = neg(v.sin);
  return v;
}

SinCos sin_cos_of(double x, bool want_sin, bool want_cos) {
  const double ax = std::fabs(x);
  // Below 2^-27, x^3/6 and x^2/2 are below a quarter of an ulp.
  if (ax < 0x1p-27) return {x, 1};
  if (!(ax <= kLargest)) {
    const double nan = invalid(x);
    return {nan, nan};
  }
  Reduced red = reduce(x, false);
  // sin x and cos x are, by quadrant, (s, c), (c, -s), (-s, -c), (-c, s).
  const bool odd = red.quadrant & 1u;
  const bool want_s = odd ? want_cos : want_sin, want_c = odd ? want_sin : want_cos;
  SinCosDD v = near_zero(red.r, false);
  double s = 0, c = 0;
  if (!((rounds_surely(v.sin, s) || !want_s) && (rounds_surely(v.cos, c) || !want_c))) {
    red = reduce(x, true);
    v = near_zero(red.r, true);
    s = v.sin.hi;
    c = v.cos.hi;
  }
  switch (red.quadrant) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

// The turns that take atan(a/b) to the angle: the parts of the argument
// swapped (pi/2 less it), then x negative (pi less that).
DD turned(DD v, bool swapped, bool behind) {
  if (swapped) v = add(kHalfPi, neg(v));
  if (behind) v = add(kPi, neg(v));
  return v;
}

// atan(a/b) for 0 <= a <= b (to the rounding of a double-double), b > 0,
// both between 2^-600 and 2^600 or a zero, turned as above; around the
// table's nearest point c: atan z = atan c + atan u, u = (z - c) / (1 + z c)
// at most 1/128.
double atan_rounded(DD a, DD b, bool swapped, bool behind) {
  const double qh = a.hi / b.hi;
  const DD qp = two_prod(qh, b.hi);
  const DD z = fast_two_sum(qh, (((a.hi - qp.hi) - qp.lo) + a.lo - qh * b.lo) / b.hi);
  const int j = static_cast<int>(z.hi * kSteps + 0.5);
  const double c = j * kStep;
  const DD n = two_sum(z.hi - c, z.lo);  // the difference is exact
  // 1 + z c, exactly but for z.lo c: c has 7 bits, each half of z.hi 27.
  const DD zs = split(z.hi);
  const DD cz = two_sum(c * zs.hi, c * zs.lo);
  const DD d0 = two_sum(1.0, cz.hi);
  const DD d = fast_two_sum(d0.hi, d0.lo + (cz.lo + c * z.lo));
  const double uh = n.hi / d.hi;
  const DD up = two_prod(uh, d.hi);
  const DD u = fast_two_sum(uh, (((n.hi - up.hi) - up.lo) + n.lo - uh * d.lo) / d.hi);
  const DD& base = kAtan[static_cast<std::size_t>(j)];
  // atan u - u to u^11, in doubles: 2^-22 of u at most.
  const double u2 = u.hi * u.hi;
  const double tail =
      u.hi * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11)))));
  const DD h = two_sum(base.hi, u.hi);
  double out;
  if (rounds_surely(turned(fast_two_sum(h.hi, h.lo + (base.lo + (u.lo + tail))), swapped, behind),
                    out))
    return out;
  const DD series = mul(u, in_squares(kAtanSeries.data(), kAtanSeries.size(), mul(u, u)));
  return turned(add(base, series), swapped, behind).hi;
}

// atan2 of finite |y|, |x|, both nonzero.
double atan_of_ratio(double ay, double ax, bool behind) {
  const bool swapped = ay > ax;
  double a = swapped ? ax : ay, b = swapped ? ay : ax;
  // Below 2^-60, atan z - z is far below the distance from a quotient of
  // doubles to the nearest point halfway between two.
  if (!swapped && !behind && a < b * 0x1p-60) return a / b;
  if (b > 0x1p500) {
    a *= 0x1p-600;
    b *= 0x1p-600;
  } else if (b < 0x1p-500) {
    a *= 0x1p600;
    b *= 0x1p600;
  }
  return atan_rounded(dd(a), dd(b), swapped, behind);
}

// sqrt(1 - t^2) for 0 <= t <= 1: 1 - t^2 exactly as a double-double, then
// one Newton step on its square root.
DD cosine_of(double t) {
  const DD sq = two_prod(t, t);
  const DD m0 = two_sum(1.0, -sq.hi);
  const DD m = fast_two_sum(m0.hi, m0.lo - sq.lo);
  if (m.hi <= 0) return dd(0);
  const double s = std::sqrt(m.hi);
  const DD s2 = two_prod(s, s);
  return fast_two_sum(s, (((m.hi - s2.hi) - s2.lo) + m.lo) / (2 * s));
}

}  // namespace

double sin(double x) { return sin_cos_of(x, true, false).sin; }
double cos(double x) { return sin_cos_of(x, false, true).cos; }
SinCos sin_cos(double x) { return sin_cos_of(x, true, true); }

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool behind = std::signbit(x);
  const double ay = std::fabs(y), ax = std::fabs(x);
  double r;
  if (ay == 0)
    r = behind ? kPi.hi : 0.0;
  else if (ax == 0)
    r = kHalfPi.hi;
  else if (std::isinf(ay))
    r = std::isinf(ax) ? (behind ? kThreeQuarterPi : kHalfPi.hi / 2) : kHalfPi.hi;
  else if (std::isinf(ax))
    r = behind ? kPi.hi : 0.0;
  else
    r = atan_of_ratio(ay, ax, behind);
  return std::signbit(y) ? -r : r;
}

double asin(double x) {
  const double ax = std::fabs(x);
  if (!(ax <= 1)) return invalid(x);
  // Below 2^-27, x^3/6 is below a quarter of an ulp.
  if (ax < 0x1p-27) return x;
  const DD c = cosine_of(ax);
  const double r = ax > c.hi ? atan_rounded(c, dd(ax), true, false)
                             : atan_rounded(dd(ax), c, false, false);
  return x < 0 ? -r : r;
}

double acos(double x) {
  const double ax = std::fabs(x);
  if (!(ax <= 1)) return invalid(x);
  const DD s = cosine_of(ax);  // the sine of the angle
  return s.hi > ax ? atan_rounded(dd(ax), s, true, x < 0) : atan_rounded(s, dd(ax), false, x < 0);
}

}  // namespace penstroke::trig

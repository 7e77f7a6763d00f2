#include "stroke/profile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stroke/spine.h"

namespace penstroke {

namespace {

constexpr Profile kAll[] = {Profile::straight, Profile::smooth, Profile::sweep, Profile::swell,
                            Profile::brush};

struct Value {
  Profile p;
  double t, g;  // worked out by hand from the formulas in the README
};

TEST(Profiles, TakeTheValuesOfTheirFormulas) {
  const Value values[] = {
      {Profile::straight, 0.3, 0.3},  {Profile::smooth, 0.5, 0.5},
      {Profile::smooth, 0.25, 0.15625},  // 3/16 - 2/64
      {Profile::sweep, 0.3, 0},       {Profile::sweep, 0.75, 0.25},
      {Profile::swell, 0.5, 0},       {Profile::swell, 1.0 / 6, 0.5},
      {Profile::swell, 5.0 / 6, 0.5}, {Profile::brush, 0.075, 0.25},  // v = 1/2
      {Profile::brush, 0.15, 0},      {Profile::brush, 0.4, 0},
      {Profile::brush, 0.8, 0.25},  // u = 1/2
  };
  for (const Value& v : values) {
    SCOPED_TRACE(std::string(profile_name(v.p)) + " at " + std::to_string(v.t));
    EXPECT_NEAR(profile_g(v.p, v.t), v.g, 1e-15);
  }
}

// The ends are exact: the tips take r0 or r1 themselves, not a rounding of them.
TEST(Profiles, EndExactlyAtTheirEndRadii) {
  for (const Profile p : kAll) {
    SCOPED_TRACE(profile_name(p));
    const bool thin_both = p == Profile::swell || p == Profile::brush;
    EXPECT_EQ(profile_g(p, 0), thin_both ? 1 : 0);
    EXPECT_EQ(profile_g(p, 1), 1);
    const WidthLaw law{4.3, 1.7, 2, 10, 0, p};
    EXPECT_EQ(law.first(), thin_both ? 1.7 : 4.3);
    EXPECT_EQ(law.last(), 1.7);
  }
}

// The slope is the formula's derivative (against central differences), and
// profiles 2 and 4 meet their holds without a kink.
TEST(Profiles, SlopeIsTheDerivative) {
  for (const Profile p : kAll) {
    SCOPED_TRACE(profile_name(p));
    for (double t = 0.01; t < 1; t += 0.0137) {
      const double h = 1e-6;
      const double numeric = (profile_g(p, t + h) - profile_g(p, t - h)) / (2 * h);
      EXPECT_NEAR(profile_slope(p, t), numeric, 1e-5) << t;
    }
  }
  EXPECT_NEAR(profile_slope(Profile::sweep, 0.5 + 1e-9), 0, 1e-7);
  EXPECT_NEAR(profile_slope(Profile::brush, 0.15 - 1e-9), 0, 1e-7);
  EXPECT_NEAR(profile_slope(Profile::brush, 0.6 + 1e-9), 0, 1e-7);
}

TEST(Profiles, OnlyZeroToFourAreKnown) {
  for (int n = -2; n <= 7; ++n) EXPECT_EQ(known_profile(n), n >= 0 && n <= 4) << n;
}

// Between two cuts the radius, drawn straight, keeps within the tolerance
// of the law's, measured densely between them.
TEST(Profiles, CutsFollowTheLawWithinTheTolerance) {
  for (const Profile p : kAll) {
    if (p == Profile::straight) continue;
    SCOPED_TRACE(profile_name(p));
    const WidthLaw law{4, 1, 3, 94, 0, p};
    const double tol = 4e-5;
    const std::vector<double> at = cuts_of(law, tol);
    ASSERT_GE(at.size(), 2u);
    EXPECT_EQ(at.front(), 3);
    EXPECT_EQ(at.back(), 97);
    double worst = 0;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
      ASSERT_LT(at[i], at[i + 1]);
      for (int k = 1; k < 16; ++k) {
        const double s = at[i] + (at[i + 1] - at[i]) * k / 16;
        const double chord =
            law.radius(at[i]) + (law.radius(at[i + 1]) - law.radius(at[i])) * (s - at[i]) / (at[i + 1] - at[i]);
        worst = std::max(worst, std::fabs(chord - law.radius(s)));
      }
    }
    EXPECT_LE(worst, tol);
    // And not wastefully many.
    EXPECT_LT(at.size(), 2000u);
  }
  EXPECT_TRUE(cuts_of(WidthLaw{4, 1, 0, 10, 0.3, Profile::straight}, 1e-5).empty());
}

// The radius drawn straight between the points of a spine, each at the
// law's drawn radius (at) and its ends at the law's own, is nowhere short
// of the law's but for next to nothing on the pieces at the very ends,
// and stands above it by no more than the lift allows: on the cuts alone,
// and with the corners of a chain of uneven lines among them, cuts near a
// corner moved onto it as the stroke builder moves them; the corners
// themselves rise by little.
TEST(Profiles, DrawnRadiusHoldsTheLaw) {
  const WidthLaw laws[] = {{4, 1, 3, 94, 0, Profile::smooth}, {4, 1, 3, 94, 0, Profile::sweep},
                           {4, 1, 1, 98, 0, Profile::swell},  {4, 1, 1, 98, 0, Profile::brush},
                           {1, 4, 0, 12, 0, Profile::swell},  {2.5, 0.5, 0.5, 6, 0, Profile::brush},
                           {4, 1, 0, 60, 0, Profile::sweep}};
  for (const WidthLaw& law : laws) {
    SCOPED_TRACE(std::string(profile_name(law.profile)) + " over " + std::to_string(law.span));
    const std::vector<double> cuts = cuts_of(law, law.follow);
    const double end = law.from + law.span;
    for (const int corners : {0, 7, 40, 250, 2500}) {
      // A straight chain with corners at uneven places along it.
      Spine chain{{}, {}, {}, false};
      for (int j = 0; j <= corners + 1; ++j) {
        const double f = static_cast<double>(j) / (corners + 1);
        const double at = law.from + law.span * (j == 0 || j == corners + 1 ? f : f + 0.37 * std::sin(7.0 * j) / (corners + 1));
        chain.points.push_back({at, 0});
        chain.along.push_back(at);
      }
      std::vector<bool> added;
      // The step the stroke builder moves cuts by: a 256th of their least gap.
      double gap = law.span;
      for (std::size_t i = 1; i < cuts.size(); ++i) gap = std::min(gap, cuts[i] - cuts[i - 1]);
      const Spine sp = with_points_at(chain, cuts, gap / 256, added);
      // A corner's lift is carried out by a miter up to fourfold: the
      // corners rise by little more than the chords fall short.
      for (std::size_t i = 0; i < sp.along.size(); ++i) {
        if (!added[i]) {
          EXPECT_LE(law.lift(sp.along[i]), 1.1 * law.follow) << sp.along[i];
        }
      }
      std::vector<double> rho;
      for (const double s : sp.along) rho.push_back(law.at(s));
      EXPECT_EQ(rho.front(), law.radius(law.from));
      EXPECT_EQ(rho.back(), law.radius(end));
      double short_of = 0, past = 0;
      for (std::size_t i = 0; i + 1 < sp.along.size(); ++i) {
        const double a = sp.along[i], b = sp.along[i + 1];
        for (int k = 1; k < 32; ++k) {
          const double s = a + (b - a) * k / 32;
          const double drawn = rho[i] + (rho[i + 1] - rho[i]) * (s - a) / (b - a);
          short_of = std::max(short_of, law.radius(s) - drawn);
          past = std::max(past, drawn - law.radius(s));
        }
      }
      EXPECT_LE(short_of, 1e-3 * law.follow) << corners << " corners";
      EXPECT_LE(past, law.most_lift() + law.follow) << corners << " corners";
    }
  }
}

}  // namespace

}  // namespace penstroke

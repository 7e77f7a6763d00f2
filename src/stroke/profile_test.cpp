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
            law.at(at[i]) + (law.at(at[i + 1]) - law.at(at[i])) * (s - at[i]) / (at[i + 1] - at[i]);
        worst = std::max(worst, std::fabs(chord - law.at(s)));
      }
    }
    EXPECT_LE(worst, tol);
    // And not wastefully many.
    EXPECT_LT(at.size(), 2000u);
  }
  EXPECT_TRUE(cuts_of(WidthLaw{4, 1, 0, 10, 0.3, Profile::straight}, 1e-5).empty());
}

}  // namespace

}  // namespace penstroke

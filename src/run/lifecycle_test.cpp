#include "run/lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_platform.h"

namespace penstroke {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Log = std::vector<std::string>;

// The folders a run meets: a POSIX one, one that ignores case as Windows
// does, and Wine's, which also keeps the case on a rename that changes no
// other letter.
struct Kind {
  const char* name;
  bool ignore_case, keeps_case;
};
const Kind kPosix{"POSIX", false, false};
const Kind kWindows{"Windows", true, false};
const Kind kWine{"Wine", true, true};

FakeFolder folder(const Kind& kind, Entries entries, bool backwards = false) {
  FakeFolder f;
  f.ignore_case = kind.ignore_case;
  f.keeps_case = kind.keeps_case;
  f.listed_backwards = backwards;
  f.entries = std::move(entries);
  return f;
}

// Only the renames of the log, in order.
Log renames(const FakeFolder& f) {
  Log r;
  for (const std::string& call : f.log) {
    if (call.rfind("rename ", 0) == 0) r.push_back(call.substr(7));
  }
  return r;
}

Entries sorted(Entries e) {
  std::sort(e.begin(), e.end());
  return e;
}

TEST(Naming, TheExchangeFileGetsItsCanonicalName) {
  const struct {
    const char* name;
    Kind kind;
    Entries before;
    Naming naming;
    Entries after;
    Log renames;
  } cases[] = {
      {"listed already",
       kPosix,
       {{"JWC_TEMP.TXT", "host"}},
       Naming::listed,
       {{"JWC_TEMP.TXT", "host"}},
       {}},
      {"lower case",
       kPosix,
       {{"jwc_temp.txt", "host"}},
       Naming::listed,
       {{"JWC_TEMP.TXT", "host"}},
       {"jwc_temp.txt > JWC_TEMP.TXT"}},
      {"another case is no exchange file on POSIX",
       kPosix,
       {{"Jwc_Temp.TXT", "host"}},
       Naming::not_found,
       {{"Jwc_Temp.TXT", "host"}},
       {}},
      {"any case on Windows",
       kWindows,
       {{"Jwc_Temp.TXT", "host"}},
       Naming::listed,
       {{"JWC_TEMP.TXT", "host"}},
       {"Jwc_Temp.TXT > JWC_TEMP.TXT"}},
      {"both names: the canonical one is the exchange file",
       kPosix,
       {{"jwc_temp.txt", "other"}, {"JWC_TEMP.TXT", "host"}},
       Naming::listed,
       {{"jwc_temp.txt", "other"}, {"JWC_TEMP.TXT", "host"}},
       {}},
      {"nothing",
       kWindows,
       {{"JWC_TEMP.$$$", "old"}},
       Naming::not_found,
       {{"JWC_TEMP.$$$", "old"}},
       {}},
      // The case stays after the first rename; a transit name takes it.
      {"Wine",
       kWine,
       {{"jwc_temp.txt", "host"}},
       Naming::listed,
       {{"JWC_TEMP.TXT", "host"}},
       {"jwc_temp.txt > JWC_TEMP.TXT", "jwc_temp.txt > JWC_x2x2.$$", "JWC_x2x2.$$ > JWC_TEMP.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolder f = folder(c.kind, c.before);
    EXPECT_EQ(RenameJWCjwc(fake_platform(f)), c.naming);
    EXPECT_EQ(f.entries, c.after);
    EXPECT_EQ(renames(f), c.renames);
  }
}

// What a run cut short left in transit comes back, the newer name first,
// whatever order the folder lists them in; beside an exchange file under
// another case a leftover is older than it, and stays.
TEST(Naming, RecoveryTakesTheNewerTransitNameAndNeverBeatsTheExchangeFile) {
  const struct {
    const char* name;
    Entries before;
    Entries after;
  } cases[] = {
      {"first transit name", {{"JWC_x2x2.$$", "host"}}, {{"JWC_TEMP.TXT", "host"}}},
      {"second transit name", {{"JWC_x2x2.$$$", "host"}}, {{"JWC_TEMP.TXT", "host"}}},
      {"both",
       {{"JWC_x2x2.$$", "newer"}, {"JWC_x2x2.$$$", "older"}},
       {{"JWC_TEMP.TXT", "newer"}, {"JWC_x2x2.$$$", "older"}}},
      {"lower case beside a leftover",
       {{"JWC_x2x2.$$$", "stale"}, {"jwc_temp.txt", "host"}},
       {{"JWC_TEMP.TXT", "host"}, {"JWC_x2x2.$$$", "stale"}}},
      {"lower case beside both leftovers",
       {{"JWC_x2x2.$$", "stale"}, {"jwc_temp.txt", "host"}, {"JWC_x2x2.$$$", "stale"}},
       {{"JWC_TEMP.TXT", "host"}, {"JWC_x2x2.$$", "stale"}, {"JWC_x2x2.$$$", "stale"}}},
  };
  for (const auto& c : cases) {
    for (const Kind& kind : {kPosix, kWindows}) {
      for (const bool backwards : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", " + kind.name +
                     (backwards ? ", listed backwards" : ""));
        FakeFolder f = folder(kind, c.before, backwards);
        EXPECT_EQ(RenameJWCjwc(fake_platform(f)), Naming::listed);
        EXPECT_EQ(sorted(f.entries), sorted(c.after));
      }
    }
  }
}

// Under Wine a case-only rename goes through "JWC_x2x2.$$": each step that
// fails leaves the host's file where the next run finds it, never in use
// under its old name.
TEST(Naming, CaseOnlyRenameThroughTransit) {
  const struct {
    const char* name;
    Entries before;
    std::vector<FakeFolder::Fault> faults;
    Naming naming;
    Entries after;
    Log renames;
  } cases[] = {
      {"a failed second step is put back",
       {{"jwc_temp.txt", "host"}},
       {{"rename JWC_x2x2.$$ > JWC_TEMP.TXT", OsError::other}},
       Naming::failed,
       {{"jwc_temp.txt", "host"}},
       {"jwc_temp.txt > JWC_TEMP.TXT", "jwc_temp.txt > JWC_x2x2.$$", "JWC_x2x2.$$ > JWC_TEMP.TXT",
        "JWC_x2x2.$$ > jwc_temp.txt"}},
      {"a failed put-back leaves it in transit",
       {{"jwc_temp.txt", "host"}},
       {{"rename JWC_x2x2.$$ > *", OsError::other}},
       Naming::failed,
       {{"JWC_x2x2.$$", "host"}},
       {"jwc_temp.txt > JWC_TEMP.TXT", "jwc_temp.txt > JWC_x2x2.$$", "JWC_x2x2.$$ > JWC_TEMP.TXT",
        "JWC_x2x2.$$ > jwc_temp.txt"}},
      {"a failed first step changes nothing",
       {{"jwc_temp.txt", "host"}},
       {{"rename jwc_temp.txt > JWC_x2x2.$$", OsError::other}},
       Naming::failed,
       {{"jwc_temp.txt", "host"}},
       {"jwc_temp.txt > JWC_TEMP.TXT", "jwc_temp.txt > JWC_x2x2.$$"}},
      // The leftover is neither renamed over nor taken for the host's data:
      // the user is told to delete it.
      {"a leftover under the transit name",
       {{"jwc_temp.txt", "host"}, {"JWC_x2x2.$$", "stale"}},
       {},
       Naming::transit_taken,
       {{"jwc_temp.txt", "host"}, {"JWC_x2x2.$$", "stale"}},
       {"jwc_temp.txt > JWC_TEMP.TXT"}},
      {"a leftover under the other transit name is no obstacle",
       {{"jwc_temp.txt", "host"}, {"JWC_x2x2.$$$", "stale"}},
       {},
       Naming::listed,
       {{"JWC_TEMP.TXT", "host"}, {"JWC_x2x2.$$$", "stale"}},
       {"jwc_temp.txt > JWC_TEMP.TXT", "jwc_temp.txt > JWC_x2x2.$$", "JWC_x2x2.$$ > JWC_TEMP.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFolder f = folder(kWine, c.before);
    f.faults = c.faults;
    EXPECT_EQ(RenameJWCjwc(fake_platform(f)), c.naming);
    EXPECT_EQ(sorted(f.entries), sorted(c.after));
    EXPECT_EQ(renames(f), c.renames);
  }
}

// Another run at once may take the exchange file into transit between this
// run's first rename and its look at the folder: what stands under the
// transit name then is the host's data, no leftover to delete.
TEST(Naming, AnotherRunsFileInTransitIsNoLeftover) {
  FakeFolder f = folder(kWine, {{"jwc_temp.txt", "host"}});
  f.before_listing = {nullptr, [&f] { f.entries = {{"JWC_x2x2.$$", "host"}}; }};
  EXPECT_EQ(RenameJWCjwc(fake_platform(f)), Naming::failed);
  EXPECT_EQ(f.entries, (Entries{{"JWC_x2x2.$$", "host"}}));
}

// The next run after a put-back that failed takes the file back.
TEST(Naming, WhatAFailedPutBackLeftIsTakenBackNextTime) {
  FakeFolder f = folder(kWine, {{"jwc_temp.txt", "host"}});
  f.faults = {{"rename JWC_x2x2.$$ > *", OsError::other, 2}};
  EXPECT_EQ(RenameJWCjwc(fake_platform(f)), Naming::failed);
  EXPECT_EQ(RenameJWCjwc(fake_platform(f)), Naming::listed);
  EXPECT_EQ(f.entries, (Entries{{"JWC_TEMP.TXT", "host"}}));
}

// Two runs at once: the other one may name the file first.
TEST(Naming, AFailedRenameIsNoFailureWhenAnotherRunGaveTheName) {
  FakeFolder f = folder(kPosix, {{"jwc_temp.txt", "host"}});
  f.faults = {{"rename jwc_temp.txt > JWC_TEMP.TXT", OsError::other, 1, [&f] {
                 f.entries = {{"JWC_TEMP.TXT", "host"}};
               }}};
  EXPECT_EQ(RenameJWCjwc(fake_platform(f)), Naming::listed);
}

// Windows refuses a rename or a removal with either of two errors while
// another program holds the file: the call is made again after pauses that
// double from 15 ms, about a second in all, and then fails. Any other
// error fails at once.
TEST(Retry, HeldFilesAreTriedAgainForAboutASecond) {
  const std::vector<unsigned> every_pause = {15, 30, 60, 120, 240, 480};
  const struct {
    const char* name;
    OsError error;
    int times;
    bool done;
    std::vector<unsigned> pauses;
  } cases[] = {
      {"sharing violation, released", OsError::sharing_violation, 3, true, {15, 30, 60}},
      {"access denied, released", OsError::access_denied, 1, true, {15}},
      {"released at the last try", OsError::sharing_violation, 6, true, every_pause},
      {"sharing violation, held", OsError::sharing_violation, 7, false, every_pause},
      {"access denied, held", OsError::access_denied, 1000, false, every_pause},
      {"another error", OsError::other, 1, false, {}},
      {"name taken", OsError::name_taken, 1, false, {}},
  };
  for (const auto& c : cases) {
    for (const char* call : {"publish", "discard", "name"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + call);
      FakeFolder f = folder(kWindows, {{"jwc_temp.txt", "host"}});
      const Platform p = fake_platform(f);
      WorkFile wf;
      ASSERT_TRUE(create_work_file(p, wf));
      ASSERT_TRUE(close_work_file(wf));
      bool done = false;
      std::size_t attempts = 0;
      if (call == std::string("publish")) {
        f.faults = {{"rename JWC_TEMP.$$$-* > JWC_TEMP.TXT", c.error, c.times}};
        done = publish_work_file(p, wf, kExchangeFile);
        attempts = renames(f).size();
      } else if (call == std::string("discard")) {
        f.faults = {{"remove JWC_TEMP.$$$-*", c.error, c.times}};
        done = discard_work_file(p, wf);
        attempts = f.log.size() - 2;  // after the creation and the permissions
      } else {
        f.faults = {{"rename jwc_temp.txt > JWC_TEMP.TXT", c.error, c.times}};
        done = RenameJWCjwc(p) == Naming::listed;
        attempts = renames(f).size();
      }
      EXPECT_EQ(done, c.done);
      EXPECT_EQ(f.pauses, c.pauses);
      EXPECT_EQ(attempts, c.pauses.size() + 1);
    }
  }
}

TEST(WorkFile, CreatedExclusivelyUnderAFreshNameWithTheHostsPermissions) {
  FakeFolder f = folder(kPosix, {{"JWC_TEMP.TXT", "host"}});
  const Platform p = fake_platform(f);
  WorkFile wf;
  ASSERT_TRUE(create_work_file(p, wf));
  EXPECT_TRUE(close_work_file(wf));
  ASSERT_EQ(f.log.size(), 2u);
  EXPECT_EQ(f.log[0], "create " + wf.name);
  EXPECT_EQ(f.log[1], "permissions JWC_TEMP.TXT > " + wf.name);
  EXPECT_EQ(wf.name.substr(0, 13), "JWC_TEMP.$$$-");
  EXPECT_EQ(wf.name.size(), 21u);
  EXPECT_EQ(wf.name.find_first_not_of("0123456789abcdef", 13), std::string::npos);
}

TEST(WorkFile, ANameAnotherRunTookIsPassedOver) {
  FakeFolder f = folder(kPosix, {{"JWC_TEMP.TXT", "host"}});
  f.faults = {{"create *", OsError::name_taken, 2}};
  const Platform p = fake_platform(f);
  WorkFile wf;
  ASSERT_TRUE(create_work_file(p, wf));
  EXPECT_TRUE(close_work_file(wf));
  ASSERT_EQ(f.log.size(), 4u);
  EXPECT_NE(f.log[0], f.log[1]);
  EXPECT_EQ(f.log[2], "create " + wf.name);
  // Any other failure ends the attempts.
  FakeFolder g = folder(kPosix, {{"JWC_TEMP.TXT", "host"}});
  g.faults = {{"create *", OsError::other}};
  WorkFile none;
  EXPECT_FALSE(create_work_file(fake_platform(g), none));
  EXPECT_EQ(g.log.size(), 1u);
}

}  // namespace

}  // namespace penstroke

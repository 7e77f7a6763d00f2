/*
 * Runs the program under test in a scratch directory and checks what it leaves there. run_case
 * compares status, streams and files with a table row; run_for_result and run_as_host check the
 * files left and hand back the result for a test to compare or split with framed_parts. Expected
 * texts use bare "\n" and are converted with native_text before comparing, while the program's own
 * bytes stay as read.
 */
#include "support/run_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "support/exchange_promise.h"
#include "support/program.h"

Files exchange_file(const std::string& input) { return {{"JWC_TEMP.TXT", input}}; }

std::string own_work_files_named(const std::string& text) {
  const std::string prefix = "JWC_TEMP.$$$-";
  // The placeholder is as long as the name it replaces and begins with the same prefix, so the
  // search resumes one character on instead of finding it again.
  std::string named = text;
  for (std::size_t at = named.find(prefix); at != std::string::npos;
       at = named.find(prefix, at + 1)) {
    if (own_work_file(named.substr(at, kOwnWorkFile.size()))) {
      named.replace(at, kOwnWorkFile.size(), kOwnWorkFile);
    }
  }
  return named;
}

namespace {

// Bytes as a failure shows them: whole when short, else their size and a
// glimpse around where they first differ from `other`.
std::string shown(const std::string& bytes, const std::string& other) {
  if (bytes.size() <= 300) return testing::PrintToString(bytes);
  std::size_t at = 0;
  while (at < bytes.size() && at < other.size() && bytes[at] == other[at]) ++at;
  // Up to 40 bytes of common text lead in: in 1000 bytes that first differ at 500, bytes 460 to
  // 539 are shown.
  const std::size_t from = at < 40 ? 0 : at - 40;
  return std::to_string(bytes.size()) + " bytes, from byte " + std::to_string(from) + ": " +
         testing::PrintToString(bytes.substr(from, 80));
}

// Every file that is missing, left over or not as expected, one by one.
void expect_files(const Files& after, const Files& expected) {
  for (const auto& [name, bytes] : expected) {
    const auto found = after.find(name);
    if (found == after.end()) {
      ADD_FAILURE() << "no " << name << ", expected " << shown(bytes, "");
    } else if (found->second != bytes && bytes != kAnyBytes) {
      ADD_FAILURE() << name << " holds " << shown(found->second, bytes) << "\nexpected "
                    << shown(bytes, found->second);
    }
  }
  for (const auto& [name, bytes] : after) {
    if (!expected.count(name)) ADD_FAILURE() << "left " << name << ": " << shown(bytes, "");
  }
}

}  // namespace

void run_case(const Case& c, const std::vector<std::string>& prefix) {
  SCOPED_TRACE(c.name);
  ScratchDir dir;
  for (const auto& [name, text] : c.before) write_file(dir.path / name, native_text(text));
  // Runs after the files of `before` are written, so it can link to them or replace them.
  if (c.prepare) c.prepare(dir.path);
  const ProgramRun run = run_program_under(dir.path, prefix, c.args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, native_text(c.out));
  EXPECT_EQ(own_work_files_named(run.err), native_text(c.err));
  Files after;
  for (const auto& [name, bytes] : files_in(dir.path)) {
    after[own_work_file(name) ? kOwnWorkFile : name] = bytes;
  }
  // native leaves kAnyBytes as it is, since it holds no "\n", so expect_files still recognises it.
  expect_files(after, native(c.after));
}

Outcome run_for_result(const std::string& exchange, const std::vector<std::string>& args,
                       bool keeps_host_file) {
  ScratchDir dir;
  const std::string host = native_text(exchange);
  write_file(dir.path / "JWC_TEMP.TXT", host);
  const ProgramRun r = run_program(dir.path, args);
  const auto files = files_in(dir.path);
  Outcome o{r.status, r.out, r.err, ""};
  std::string names;
  for (const auto& f : files) names += f.first + " ";
  SCOPED_TRACE("status " + std::to_string(r.status) + ", files " + names + ", stderr " + r.err +
               ", stdout " + r.out.substr(0, 300));
  if (!keeps_host_file) {
    // These checks don't stop the function, so each lookup is guarded by count, and a missing file
    // leaves the result empty.
    EXPECT_EQ(files.size(), 1u);
    if (files.count("JWC_TEMP.TXT")) o.result = files.at("JWC_TEMP.TXT");
  } else {
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.count("JWC_TEMP.TXT") ? files.at("JWC_TEMP.TXT") : "", host);
    if (files.count("JWC_TEMP.$$$")) o.result = files.at("JWC_TEMP.$$$");
  }
  return o;
}

ResultParts framed_parts(const std::string& result) {
  const ResultParts p = split_result(result);
  if (!p.framed) ADD_FAILURE() << "no two \"# \" lines in the result:\n" << result;
  return p;
}

Outcome run_as_host(const std::string& exchange, const std::vector<std::string>& args) {
  // "-t0" doesn't count as tracing: the result then replaces the host's file.
  const bool traced = std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "-t1" || a == "-t2" || a == "-t3";
  });
  return run_for_result(exchange, args, traced);
}

std::string line_record(double x1, double y1, double x2, double y2) {
  char buf[200];
  // The record starts with a space and ends in a bare "\n": 0, 0, 10, 0 gives " 0.000000 0.000000
  // 10.000000 0.000000".
  std::snprintf(buf, sizeof buf, " %.6f %.6f %.6f %.6f\n", x1, y1, x2, y2);
  return buf;
}

#include "scratch.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "run/driver.h"
#include "support/result_parts.h"

namespace fs = std::filesystem;

namespace {

// libFuzzer ends the process without running exit handlers, so the
// directory stays: callers point TMPDIR at a place they clean up.
const fs::path& scratch() {
  static const fs::path dir = [] {
    // mkdtemp overwrites the X's in place, hence a mutable string; the static initializer runs
    // once per process.
    std::string pattern = (fs::temp_directory_path() / "penstroke-fuzz-XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch directory");
    return fs::path(pattern);
  }();
  return dir;
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  require(f != nullptr, "cannot write the exchange file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  require(std::fclose(f) == 0, "cannot write the exchange file");
}

std::string read_bytes(const fs::path& file) {
  std::string bytes;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  require(f != nullptr, "cannot read a file the run left");
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

}  // namespace

int run_in_scratch(const std::string& name, const std::string& bytes,
                   const std::vector<std::string>& args, Files& after) {
  const fs::path& dir = scratch();
  // Files left by an earlier run would otherwise be collected as this run's.
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove(e.path());
  write_bytes(dir / name, bytes);
  std::vector<const char*> argv = {"penstroke"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  // argc leaves out the closing null: two arguments make four entries and an argc of 3.
  argv.push_back(nullptr);
  // The fuzzer names its corpus and crash files relative to where it started.
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  const int status = penstroke::penstroke_main(static_cast<int>(argv.size() - 1), argv.data());
  fs::current_path(home);
  after.clear();
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    after[e.path().filename().string()] = read_bytes(e.path());
  }
  return status;
}

void require(bool holds, const char* why) {
  if (holds) return;
  // Through the sanitizer's channel, which outlives the fuzzer's closing of stderr.
  __sanitizer_report_error_summary(why);
  std::abort();
}

// `text` without its curve records.
static std::string without_curves(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t nl = text.find('\n', from);
    const std::size_t to = nl == std::string::npos ? text.size() : nl + 1;
    if (text.compare(from, 2, "ci") != 0) kept.append(text, from, to - from);
    from = to;
  }
  return kept;
}

void require_result(const std::string& input, const std::vector<std::string>& args,
                    const std::string& result) {
  // The options as users are told they are read: "-" or "/", the letter in
  // either case, the number after it (1 when there is none for m, s and e).
  bool chains = false, selection = false;
  int mode = 1;
  double r0 = 4, r1 = 1;
  for (const std::string& a : args) {
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) continue;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(a[1])));
    const long long read = std::strtoll(a.c_str() + 2, nullptr, 10);
    const int n =
        a.size() == 2 ? 1 : static_cast<int>(std::clamp<long long>(read, INT_MIN, INT_MAX));
    if (letter == 'a' || letter == 'c') selection = true;
    if (letter == 'c') chains = true;
    if (letter == 'm') mode = n;
    if (letter == 's') r0 = n / 10.0;
    if (letter == 'e') r1 = n / 10.0;
  }
  // Without any line element the reference points draw, as without -a.
  // Whether a curve is stroked, kept in place or written back after the
  // strokes takes the curve's own geometry, which this model does not
  // hold: with a selection, curves are left out of both sides (the
  // program's curve tests hold their places), every other record not.
  const std::string copied = selection ? without_curves(selection_head(input, chains, mode, r0, r1))
                                       : copied_records(input);
  const std::string head = selection ? without_curves(result) : result;
  require(head.compare(0, copied.size(), copied) == 0, "the copied records are not first");
  require(head.compare(copied.size(), 3, "# \n") == 0, "no '# ' line after the copies");
  // The line elements kept after the strokes are the host's, not the program's own.
  std::set<std::string> lines_given;
  for (std::size_t from = 0; from < input.size();) {
    const std::size_t end = std::min(input.find('\n', from), input.size());
    if (input[from] == ' ') lines_given.insert(input.substr(from, end - from));
    from = end + 1;
  }
  const ResultParts parts = split_result(result);
  for (std::size_t from = 0; from < parts.strokes.size();) {
    const std::size_t end = parts.strokes.find('\n', from);
    std::string record = parts.strokes.substr(from, end - from);
    from = end + 1;
    if (lines_given.count(record)) continue;
    // The host reads 254 characters at a time, CR LF included.
    require(record.size() + 2 <= 254, "a stroke record is longer than one read of the host");
    for (char& ch : record) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    require(record.find("nan") == std::string::npos && record.find("inf") == std::string::npos,
            "a record of the program's own carries a number that is not finite");
  }
  std::string own = parts.restore;
  for (char& ch : own) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  require(own.find("nan") == std::string::npos && own.find("inf") == std::string::npos,
          "a record of the program's own carries a number that is not finite");
}

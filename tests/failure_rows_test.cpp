// Every row of the run's table of failures (src/run/failures.h), shown by a
// run that reaches it: status, message and every file afterwards, exactly.
// Rows the folder alone can bring about run on both builds; the others aim
// a failing system call under strace at the exact call on the exact file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/failures.h"
#include "support/exchange_model.h"
#include "support/exchange_promise.h"
#include "support/host_messages.h"
#include "support/program.h"
#include "support/reasons.h"
#include "support/run_case.h"
#include "support/under_strace.h"
#include "support/worked_examples.h"

namespace fs = std::filesystem;
using penstroke::Failure;

namespace {

const std::string kOpenExchange = "Cannot open file: JWC_TEMP.TXT \n";
const std::string kOpenWork = "Cannot open file: JWC_TEMP.$$$ \n";
const std::string kLeft = "Cannot remove file: " + kOwnWorkFile + " \n";
const std::string kOverLimit = repeated(50001, "#\n");

// A failing call: the `nth` call `call` (openat, read, write, close,
// rename, unlink) on `files` (the names it takes, or for read, write and
// close the file of its descriptor; kOwnWorkFile for any own work file),
// and with `bytes` only one whose data, as strace spells it, begins so.
struct Fault {
  std::string call;
  std::vector<std::string> files;
  std::string error;
  int nth = 1;
  std::string bytes = "";
};

struct Row {
  Failure failure;  // the row of the table it shows
  std::vector<Fault> faults;
  Case run;
};

Fault open_of(const std::string& file, const std::string& error, int nth = 1) {
  return {"openat", {file}, error, nth};
}

Fault fd_call_of(const std::string& call, const std::string& file, const std::string& error,
                 int nth = 1, const std::string& bytes = "") {
  return {call, {file}, error, nth, bytes};
}

Fault rename_of(const std::string& from, const std::string& to, const std::string& error) {
  return {"rename", {from, to}, error};
}

Fault unlink_of(const std::string& file, const std::string& error) {
  return {"unlink", {file}, error};
}

// A line of strace's log, "[<pid>] <call>(<arguments>) = <result>", read as
// far as a fault looks: the call, the names it takes and the start of its
// data. With -y a descriptor is followed by its path: "3</dir/file>".
struct Traced {
  std::string call;
  std::vector<std::string> files;
  std::string data;  // the arguments after the names
};

// The quoted string at `at` (strace escapes no character of the run's names).
std::string quoted(const std::string& line, std::size_t& at) {
  const std::size_t end = line.find('"', at + 1);
  std::string text = line.substr(at + 1, end - at - 1);
  at = end + 1;
  return text;
}

Traced traced(const std::string& line) {
  Traced t;
  const std::size_t open = line.find('(');
  if (open == std::string::npos) return t;
  // With -f each line starts with the process id.
  const std::size_t begin = std::isdigit(static_cast<unsigned char>(line[0]))
                                ? line.find_first_not_of(' ', line.find(' '))
                                : 0;
  t.call = line.substr(begin, open - begin);
  std::size_t at = open + 1;
  if (t.call == "openat") at = line.find(", ", at) + 2;  // past the directory
  if (line[at] == '"') {
    while (line[at] == '"') {
      t.files.push_back(quoted(line, at));
      if (line.compare(at, 2, ", ") == 0 && line[at + 2] == '"') at += 2;
    }
  } else if (line.find('<', at) < line.find(',', at)) {
    const std::size_t end = line.find('>', at);
    const std::string path = line.substr(line.find('<', at) + 1, end - line.find('<', at) - 1);
    t.files.push_back(path.substr(path.rfind('/') + 1));
    at = end + 1;
  }
  if (line.compare(at, 3, ", \"") == 0) t.data = line.substr(at + 3);
  return t;
}

bool aimed_at(const Fault& fault, const Traced& t) {
  if (t.call != fault.call || t.files.size() != fault.files.size()) return false;
  for (std::size_t i = 0; i < t.files.size(); ++i) {
    const bool own = fault.files[i] == kOwnWorkFile;
    if (own ? !own_work_file(t.files[i]) : t.files[i] != fault.files[i]) return false;
  }
  return t.data.compare(0, fault.bytes.size(), fault.bytes) == 0;
}

// The run's arguments and what it prints when it gets through, at each trace
// level, on the comment file.
std::vector<std::string> args_at(int level) {
  if (level == 0) return {"-m0"};
  return {"-m0", "-t" + std::to_string(level)};
}
const std::string kOut[4] = {"", "", kCommentTraceLevel2,
                             "## jd_limit=50000  jd_x=0/1\n## buf=# a\n"};
// What level 2 prints before the run reaches its files.
const std::string kLevel2Start = "#### debug #### isTest= 2 \n";

// The files after a run at `level` that kept the host's file and put what
// it wrote under JWC_TEMP.$$$.
Files kept(const std::string& work) {
  return {{"JWC_TEMP.TXT", kCommentFile}, {"JWC_TEMP.$$$", work}};
}

// Rows the folder alone brings about: every build runs them.
std::vector<Row> folder_rows() {
  const Files input = exchange_file(kCommentFile);
  const auto fifo = [](const fs::path& dir) { mkfifo((dir / "JWC_TEMP.TXT").c_str(), 0644); };
  const auto folder = [](const char* name) {
    return [name](const fs::path& dir) { fs::create_directory(dir / name); };
  };
  // Created in the other order from `before`'s, which a folder may list.
  const auto transit_newer_last = [](const fs::path& dir) {
    write_file(dir / "JWC_x2x2.$$$", native_text("# older\n"));
    write_file(dir / "JWC_x2x2.$$", native_text(kCommentFile));
  };
  return {
      {Failure::none, {}, {"the comment file", input, {"-m0"}, exchange_file(kCommentResult)}},
      {Failure::overflow,
       {},
       {"over the limit",
        exchange_file(kOverLimit),
        {},
        {{"JWC_TEMP.TXT", kOverLimit}, {"JWC_TEMP.$$$", kOverflowRecord}},
        1}},
      {Failure::no_exchange, {}, {"no exchange file", {}, {}, {}, 255, kOpenExchange}},
      // Opened to read, a FIFO would keep the run waiting for a writer.
      {Failure::no_exchange,
       {},
       {"a FIFO", {}, {}, {{"JWC_TEMP.TXT", kNotAFile}}, 255, kOpenExchange, "", fifo}},
      {Failure::no_exchange,
       {},
       {"a folder",
        {},
        {},
        {{"JWC_TEMP.TXT", kNotAFile}},
        255,
        kOpenExchange,
        "",
        folder("JWC_TEMP.TXT")}},
      // The result is renamed over nothing of the user's.
      {Failure::keep,
       {},
       {"a folder named JWC_TEMP.$$$ at a trace level",
        input,
        {"-m0", "-t1"},
        {{"JWC_TEMP.TXT", kCommentFile}, {"JWC_TEMP.$$$", kNotAFile}},
        255,
        kOpenWork,
        "",
        folder("JWC_TEMP.$$$")}},
      {Failure::keep_overflow,
       {},
       {"a folder named JWC_TEMP.$$$ over the limit",
        exchange_file(kOverLimit),
        {},
        {{"JWC_TEMP.TXT", kOverLimit}, {"JWC_TEMP.$$$", kNotAFile}},
        255,
        kOpenWork,
        "",
        folder("JWC_TEMP.$$$")}},
      // Both transit names: the first one's data is the newer.
      {Failure::none,
       {},
       {"both transit names",
        {{"JWC_x2x2.$$", kCommentFile}, {"JWC_x2x2.$$$", "# older\n"}},
        {"-m0"},
        {{"JWC_TEMP.TXT", kCommentResult}, {"JWC_x2x2.$$$", "# older\n"}}}},
      {Failure::none,
       {},
       {"both transit names, made the other way round",
        {},
        {"-m0"},
        {{"JWC_TEMP.TXT", kCommentResult}, {"JWC_x2x2.$$$", "# older\n"}},
        0,
        "",
        "",
        transit_newer_last}},
  };
}

// A leftover under the transit name never stands in for the host's file,
// and stays. Under Wine it is where the case-only rename would pass: the
// run refuses rather than work on the file under its old name, and names
// the leftover, which the user deletes. `wine`: the rows of the Windows build.
std::vector<Row> leftover_rows(bool wine) {
  std::vector<Row> rows;
  for (const char* transit : {"JWC_x2x2.$$", "JWC_x2x2.$$$"}) {
    const Files before = {{"jwc_temp.txt", kCommentFile}, {transit, "# stale\n"}};
    const bool blocked = wine && std::string(transit) == "JWC_x2x2.$$";
    rows.push_back(blocked ? Row{Failure::stale_transit,
                                 {},
                                 {std::string("lower case beside a stale ") + transit,
                                  before,
                                  {"-m0"},
                                  before,
                                  255,
                                  "Cannot replace file: JWC_x2x2.$$ \n"}}
                           : Row{Failure::none,
                                 {},
                                 {std::string("lower case beside a stale ") + transit,
                                  before,
                                  {"-m0"},
                                  {{"JWC_TEMP.TXT", kCommentResult}, {transit, "# stale\n"}}}});
  }
  return rows;
}

// The row's case with the reasons told after its messages: the row's own
// after its message, the one for work files left after their messages.
// Over the limit, the count is the input's lines (each shorter than a read).
Case told(const Row& row) {
  Case c = row.run;
  if (row.failure == Failure::none) return c;
  std::string own, left;
  std::istringstream lines(c.err);
  for (std::string line; std::getline(lines, line);) {
    (line.rfind("Cannot remove", 0) == 0 ? left : own) += line + "\n";
  }
  const auto input = c.before.find("JWC_TEMP.TXT");
  const auto count = input == c.before.end()
                         ? 0
                         : std::count(input->second.begin(), input->second.end(), '\n');
  Failure first = row.failure;
  // A row that shows a work file left comes after another failure, which
  // its first message names; the row's run ends in that failure.
  if (row.failure == Failure::work_file_left) {
    first = own.rfind("Cannot read", 0) == 0                        ? Failure::read_exchange
            : own.rfind("Cannot open file: JWC_TEMP.TXT", 0) == 0 ? Failure::replace
            : count > 50000                                         ? Failure::keep_overflow
                                                                    : Failure::keep;
  }
  const bool over = first == Failure::overflow || first == Failure::keep_overflow;
  c.err = own + reason_line(first, over ? static_cast<unsigned long long>(count) : 0) + left +
          (left.empty() ? "" : reason_line(Failure::work_file_left));
  return c;
}

// A full disk, as a limit on the size of the files the run writes makes
// it (bash's ulimit counts KiB; ignored, the limit's signal would end the
// run): every build's writes past 64 KiB fail. What was written before is
// kept under JWC_TEMP.$$$, so the work file must be closed before that
// rename, which Windows refuses for a file that is open.
const std::vector<std::string> kFullAt64KiB = {
    "bash", "-c", "trap '' XFSZ && ulimit -f 64 && exec \"$@\"", "bash"};

std::vector<Row> full_disk_rows() {
  const std::string many = repeated(20000, "# a comment the host wants back\n");
  const std::string written = native_text(many + kNoStroke + kOpenRestore).substr(0, 64 * 1024);
  return {{Failure::write_work,
           {},
           {"a result of 640 KB",
            exchange_file(many),
            {"-m0"},
            {{"JWC_TEMP.TXT", many}, {"JWC_TEMP.$$$", written}},
            1,
            "Cannot write file: JWC_TEMP.$$$ \n"}}};
}

TEST(FailureRows, AFullDiskKeepsWhatWasWritten) {
  for (const Row& row : full_disk_rows()) run_case(told(row), kFullAt64KiB);
}

TEST(FailureRows, TheFolderAloneBringsThemAbout) {
  // A run that waits on the FIFO is stopped, and fails its row.
  const std::vector<std::string> bounded = {"timeout", "-s", "KILL", "60"};
  for (const Row& row : folder_rows()) run_case(told(row), bounded);
  for (const Row& row : leftover_rows(testing_windows_build())) run_case(told(row), bounded);
}

// Rows that a failing system call brings about, at each trace level.
std::vector<Row> strace_rows() {
  const Files input = exchange_file(kCommentFile);
  const std::string kExchange = "JWC_TEMP.TXT", kOwn = kOwnWorkFile;
  std::vector<Row> rows;
  for (int level = 0; level <= 3; ++level) {
    const std::string at = " at level " + std::to_string(level);
    const std::vector<std::string> args = args_at(level);
    const std::string start = level == 2 ? kLevel2Start : "";
    // The result where it goes when the run gets through.
    const Files result = level == 0 ? exchange_file(kCommentResult) : kept(kCommentResult);
    const std::vector<Row> at_level = {
        {Failure::no_exchange,
         {open_of(kExchange, "EACCES")},
         {"open of the exchange file" + at, input, args, input, 255, kOpenExchange, start}},
        {Failure::read_exchange,
         {fd_call_of("read", kExchange, "EIO")},
         {"first read of the exchange file" + at, input, args, input, 1,
          "Cannot read file: JWC_TEMP.TXT \n",
          level == 2 ? start + "# Tcopy pass  jd_xmax=0\n" : ""}},
        {Failure::work_file_left,
         {fd_call_of("read", kExchange, "EIO"), unlink_of(kOwn, "EIO")},
         {"read of the exchange file, and the removal of the work file" + at,
          input,
          args,
          {{"JWC_TEMP.TXT", kCommentFile}, {kOwn, ""}},
          1,
          "Cannot read file: JWC_TEMP.TXT \n" + kLeft,
          level == 2 ? start + "# Tcopy pass  jd_xmax=0\n" : ""}},
        {Failure::open_work,
         {open_of(kOwn, "EACCES")},
         {"creation of the work file" + at, input, args, input, 255, kOpenWork, start}},
        // Another run took the name: the run takes another.
        {Failure::none,
         {open_of(kOwn, "EEXIST")},
         {"a work file name taken" + at, input, args, result, 0, "", kOut[level]}},
        {Failure::write_work,
         {fd_call_of("write", kOwn, "ENOSPC")},
         {"writes to the work file" + at, input, args, kept(""), 1,
          "Cannot write file: JWC_TEMP.$$$ \n", kOut[level]}},
        // A deferred write error, usual on network folders.
        {Failure::write_work,
         {fd_call_of("close", kOwn, "EIO")},
         {"close of the work file" + at, input, args, kept(kCommentResult), 1,
          "Cannot write file: JWC_TEMP.$$$ \n", kOut[level]}},
    };
    rows.insert(rows.end(), at_level.begin(), at_level.end());
    const std::string target = level == 0 ? kExchange : "JWC_TEMP.$$$";
    const Failure failure = level == 0 ? Failure::replace : Failure::keep;
    const std::string message = level == 0 ? kOpenExchange : kOpenWork;
    rows.push_back({failure,
                    {rename_of(kOwn, target, "EXDEV")},
                    {"rename of the result" + at, input, args, input, 255, message, kOut[level]}});
    rows.push_back({Failure::work_file_left,
                    {rename_of(kOwn, target, "EXDEV"), unlink_of(kOwn, "EIO")},
                    {"rename of the result, and the removal of the work file" + at,
                     input,
                     args,
                     {{"JWC_TEMP.TXT", kCommentFile}, {kOwn, kCommentResult}},
                     255,
                     message + kLeft,
                     kOut[level]}});
  }
  // A write that fails part way through a larger result: the writes after
  // it succeed, but the run still knows.
  const std::string many = repeated(2000, "# a comment the host wants back\n");
  rows.push_back({Failure::write_work,
                  {fd_call_of("write", kOwn, "EIO")},
                  {"the first of many writes to the work file",
                   exchange_file(many),
                   {"-m0"},
                   {{"JWC_TEMP.TXT", many}, {"JWC_TEMP.$$$", kAnyBytes}},
                   1,
                   "Cannot write file: JWC_TEMP.$$$ \n"}});
  // The level-3 count reads the file once before the scan reads it again.
  rows.push_back({Failure::read_exchange,
                  {fd_call_of("read", kExchange, "EIO", 2, "# a")},
                  {"the scan's read after the level-3 count", input, args_at(3), input, 1,
                   "Cannot read file: JWC_TEMP.TXT \n"}});

  // Naming the exchange file.
  rows.push_back({Failure::unnamed_exchange,
                  {rename_of("jwc_temp.txt", kExchange, "EACCES")},
                  {"rename of jwc_temp.txt",
                   {{"jwc_temp.txt", kCommentFile}},
                   {"-m0"},
                   {{"jwc_temp.txt", kCommentFile}},
                   255,
                   kOpenExchange}});
  rows.push_back({Failure::unnamed_exchange,
                  {rename_of("JWC_x2x2.$$", kExchange, "EACCES")},
                  {"rename of the data left in transit",
                   {{"JWC_x2x2.$$", kCommentFile}},
                   {"-m0"},
                   {{"JWC_x2x2.$$", kCommentFile}},
                   255,
                   kOpenExchange}});

  // Over the limit, before (level 3) and after (level 0) the scan: the
  // overflow record goes into a second work file of its own.
  const Files over = exchange_file(kOverLimit);
  for (const int level : {0, 3}) {
    const std::string at = " at level " + std::to_string(level);
    const std::vector<std::string> args =
        level ? std::vector<std::string>{"-t3"} : std::vector<std::string>{};
    // What the scan's work file holds when it stops: nothing, as the
    // 100000 bytes it had copied were still in the record sink's buffer,
    // which an overflow throws away unwritten.
    const std::string scanned;
    const std::vector<Row> overflow = {
        {Failure::keep_overflow,
         {open_of(kOwn, "EACCES", 2)},
         {"creation of the overflow record" + at, over, args, over, 255, kOpenWork}},
        {Failure::keep_overflow,
         {rename_of(kOwn, "JWC_TEMP.$$$", "EXDEV")},
         {"rename of the overflow record" + at, over, args, over, 255, kOpenWork}},
        {Failure::work_file_left,
         {rename_of(kOwn, "JWC_TEMP.$$$", "EXDEV"), unlink_of(kOwn, "EIO")},
         {"rename of the overflow record, and removing the scan's work file" + at,
          over,
          args,
          {{"JWC_TEMP.TXT", kOverLimit}, {kOwn, scanned}},
          255,
          kOpenWork + kLeft}},
        {Failure::write_work,
         {fd_call_of("write", kOwn, "ENOSPC", 1, "he  ")},
         {"write of the overflow record" + at,
          over,
          args,
          {{"JWC_TEMP.TXT", kOverLimit}, {"JWC_TEMP.$$$", ""}},
          1,
          "Cannot write file: JWC_TEMP.$$$ \n"}},
        {Failure::write_work,
         {fd_call_of("close", kOwn, "EIO", 2)},
         {"close of the overflow record" + at,
          over,
          args,
          {{"JWC_TEMP.TXT", kOverLimit}, {"JWC_TEMP.$$$", kOverflowRecord}},
          1,
          "Cannot write file: JWC_TEMP.$$$ \n"}},
        {Failure::overflow,
         {unlink_of(kOwn, "EIO")},
         {"removal of the scan's work file" + at,
          over,
          args,
          {{"JWC_TEMP.TXT", kOverLimit}, {"JWC_TEMP.$$$", kOverflowRecord}, {kOwn, scanned}},
          1,
          kLeft}},
    };
    rows.insert(rows.end(), overflow.begin(), overflow.end());
  }
  return rows;
}

// Every row of the table is shown by some run, of one build or the other.
TEST(FailureRows, EveryRowOfTheTableIsShown) {
  std::set<Failure> shown;
  for (const std::vector<Row>& rows : {folder_rows(), leftover_rows(false), leftover_rows(true),
                                       full_disk_rows(), strace_rows()}) {
    for (const Row& row : rows) shown.insert(row.failure);
  }
  for (const penstroke::FailureRow& row : penstroke::kFailureRows) {
    EXPECT_TRUE(shown.count(row.failure)) << "no run shows row " << static_cast<int>(row.failure);
  }
}

// The syscalls of a run that its faults are aimed at.
const char* const kTraced = "trace=openat,read,write,close,rename,unlink";

// The strace options that fail each of `faults`, given the call each one is.
std::vector<std::string> injections(const std::vector<Fault>& faults,
                                    const std::vector<std::pair<std::string, int>>& calls) {
  std::vector<std::string> options;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    options.insert(options.end(), {"-e", "inject=" + calls[i].first + ":error=" + faults[i].error +
                                             ":when=" + std::to_string(calls[i].second)});
  }
  return options;
}

// Which call `fault` is in a run of `run` with the faults of `calls` made:
// the syscall's name and its number among the run's calls of that name.
std::pair<std::string, int> find_call(const Case& run, const Fault& fault,
                                      const std::vector<Fault>& faults,
                                      const std::vector<std::pair<std::string, int>>& calls) {
  ScratchDir dir, log_dir;
  for (const auto& [name, text] : run.before) write_file(dir.path / name, text);
  if (run.prepare) run.prepare(dir.path);
  const fs::path log = log_dir.path / "strace.log";
  std::vector<std::string> command = {"strace", "-f",         "-qq", "-y",
                                      "-o",     log.string(), "-e",  kTraced};
  const std::vector<std::string> made = injections(faults, calls);
  command.insert(command.end(), made.begin(), made.end());
  run_program_under(dir.path, command, run.args);
  int calls_of_its_kind = 0, matched = 0;
  std::istringstream lines(read_file(log));
  for (std::string line; std::getline(lines, line);) {
    const Traced t = traced(line);
    if (t.call != fault.call) continue;
    ++calls_of_its_kind;
    if (aimed_at(fault, t) && ++matched == fault.nth) return {t.call, calls_of_its_kind};
  }
  ADD_FAILURE() << "no " << fault.call << " number " << fault.nth << " on " << fault.files[0]
                << " in\n"
                << read_file(log);
  return {"", 0};
}

using FailureRowsUnderStrace = UnderStrace;

TEST_F(FailureRowsUnderStrace, EachFailingCallBringsItsRowAbout) {
  const std::vector<Row> rows = strace_rows();
  for (const Row& row : rows) {
    // Each call is found in a run where the faults before it are made.
    std::vector<std::pair<std::string, int>> calls;
    for (const Fault& fault : row.faults)
      calls.push_back(find_call(row.run, fault, row.faults, calls));
    std::vector<std::string> prefix = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", kTraced};
    const std::vector<std::string> made = injections(row.faults, calls);
    prefix.insert(prefix.end(), made.begin(), made.end());
    run_case(told(row), prefix);
  }
  std::printf("[ rows     ] %zu runs, each with its faults aimed by a traced run\n", rows.size());
}

// The work file is created new, never opened over an existing file or
// through a link: strace shows the flags of its open.
TEST_F(FailureRowsUnderStrace, TheWorkFileIsCreatedExclusively) {
  ScratchDir dir, log_dir;
  write_file(dir.path / "JWC_TEMP.TXT", kCommentFile);
  const fs::path log = log_dir.path / "strace.log";
  run_program_under(dir.path, {"strace", "-qq", "-o", log.string(), "-e", "trace=openat"}, {"-m0"});
  std::set<std::string> flags;
  std::istringstream lines(read_file(log));
  for (std::string line; std::getline(lines, line);) {
    const Traced t = traced(line);
    if (t.files.size() != 1 || !own_work_file(t.files[0])) continue;
    // After the name: "O_WRONLY|O_CREAT|O_EXCL|O_TRUNC, 0666) = 3".
    const std::size_t from = line.find("\", ", line.find(t.files[0])) + 3;
    std::istringstream words(line.substr(from, line.find_first_of(",)", from) - from));
    for (std::string flag; std::getline(words, flag, '|');) flags.insert(flag);
  }
  EXPECT_TRUE(flags.count("O_CREAT") && flags.count("O_EXCL")) << read_file(log);
}

}  // namespace

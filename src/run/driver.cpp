#include "run/driver.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "exchange/record_sink.h"
#include "exchange/restore.h"
#include "exchange/scan.h"
#include "exchange/selection_records.h"
#include "exchange/size_limit.h"
#include "exchange/stroke_records.h"
#include "run/failures.h"
#include "run/lifecycle.h"
#include "run/platform.h"
#include "run/settings.h"

namespace penstroke {

namespace {

constexpr const char* kUsage =
    "usage: penstroke [options]\n"
    "Draws one pen stroke between reference points 1 and 2 of the exchange\n"
    "file JWC_TEMP.TXT in the current directory, as the CAD program's\n"
    "invocation script starts it. Options start with - or /:\n"
    "  -m1 square ends (default)  -m2 round ends  -m3 pointed ends\n"
    "  -sN radius at point 1, -eN radius at point 2, in tenths (default 40, 10)\n"
    "  -l1 lines (default)  -l2 solids  -l3 both\n"
    "  -rN -gN -bN solid colour (0-255 each)\n"
    "  -a  one stroke along each line element of the file instead, from its\n"
    "      first point to its second, in the order of the file\n"
    "  -c  connected line elements as one stroke, tapering along the whole\n"
    "      path from point to point, with or without -a\n"
    "  -t1 trace records kept in JWC_TEMP.$$$  -t2, -t3 trace on standard output\n";

constexpr const char* kLicence =
    "MIT License: free to use, copy, change and pass on, without warranty.";

// What the work file holds once the exchange file has been read.
enum class Written { result, overflow, read_error };

// Scans the exchange file into the work file and, when the scan came
// through, finishes the result there. Closes neither file.
Written write_result(std::FILE* fp, RecordSink& fpw, const RunSettings& rs, const Trace& trace) {
  unsigned jd_xmax = 0;
  // Only the level-3 trace shows the count while scanning.
  if (trace.level == 3 && !count_lines(fp, jd_xmax)) return Written::read_error;
  ScanState st;
  const double r0 = rs.iPenSR / 10.0, r1 = rs.iPenER / 10.0;
  Selection selection;  // gathered only for -a and -c
  selection.rules = {rs.isChain, rs.Mode, r0, r1};
  const bool gather = rs.isAllLines || rs.isChain;
  const ScanResult scan =
      (trace.level == 3 && over_limit(jd_xmax))
          ? ScanResult{ScanEnd::overflow, jd_xmax}
          : JW_PATTERN(fp, fpw, trace, st, jd_xmax, gather ? &selection : nullptr);
  // "Tcopy": the counting copy of the host's records.
  if (trace.level == 2) std::fprintf(trace.out, "# Tcopy pass  jd_xmax=%u\n", scan.jd_xmax);
  if (scan.end == ScanEnd::overflow) return Written::overflow;
  if (scan.end == ScanEnd::read_error) return Written::read_error;
  const StrokeStyle style{rs.Mode, rs.isLineOut, st.COLORi, rs.iRed, rs.iGreen, rs.iBlue};
  // With -a and -c the line and curve elements are the strokes; the
  // reference points serve only a file without any.
  if (gather && (selection.line_records > 0 || !selection.curves.empty())) {
    write_selection_section(fpw, trace, style, selection, r0, r1);
  } else {
    const std::vector<StrokeEnds> between_points{{{st.PX[1], st.PY[1]}, {st.PX[2], st.PY[2]}}};
    write_stroke_section(fpw, trace, style, between_points, r0, r1);
  }
  IniZokusei(fpw, st);
  return Written::result;
}

// The run ends with `failure`, and its work file goes; a work file that
// stays is named in the report.
RunEnd removed(const Platform& p, WorkFile& wf, Failure failure) {
  RunEnd end{failure};
  if (!discard_work_file(p, wf)) end.left.push_back(wf.name);
  return end;
}

// Renames the closed work file to `name`: the run ends with `done`, or with
// `failed` when the rename fails.
RunEnd put_in_place(const Platform& p, WorkFile& wf, const char* name, Failure done,
                    Failure failed) {
  if (publish_work_file(p, wf, name)) return {done};
  return removed(p, wf, failed);
}

// Hands the sink's last bytes to the work file and closes it: false when
// any write to it failed, a deferred one that only the close reports too.
bool written_and_closed(RecordSink& fpw, WorkFile& wf) {
  const bool flushed = flush_records(fpw);
  return close_work_file(wf) && flushed;
}

// The overflow record alone, in a work file of its own: whatever the scan
// wrote so far is thrown away.
RunEnd refuse_overflow(const Platform& p, WorkFile& scanned) {
  const RunEnd thrown = removed(p, scanned, Failure::overflow);
  RunEnd end{Failure::keep_overflow};
  WorkFile wf;
  if (create_work_file(p, wf)) {
    RecordSink fpw = make_record_sink(wf.fpw);
    write_overflow_record(fpw);
    end = written_and_closed(fpw, wf)
              ? put_in_place(p, wf, kWorkFile, Failure::overflow, Failure::keep_overflow)
              : put_in_place(p, wf, kWorkFile, Failure::write_work, Failure::write_work);
  }
  end.left.insert(end.left.begin(), thrown.left.begin(), thrown.left.end());
  return end;
}

// The files of a run, in their order: the exchange file is opened, the work
// file created and written, and at trace level 0 put in the exchange file's
// place. Both files are closed here and nowhere else. A failed run leaves
// its work file only where the user is told to look for it.
RunEnd run_on_files(const Platform& p, const RunSettings& rs, const Trace& trace) {
  const Naming naming = RenameJWCjwc(p);
  if (naming == Naming::failed) return {Failure::unnamed_exchange};
  if (naming == Naming::transit_taken) return {Failure::stale_transit};
  std::FILE* fp = p.open_regular(kExchangeFile);  // the exchange file, read
  if (!fp) return {Failure::no_exchange};
  WorkFile wf;  // the work file, written
  if (!create_work_file(p, wf)) {
    std::fclose(fp);
    return {Failure::open_work};
  }
  RecordSink fpw = make_record_sink(wf.fpw);
  const Written written = write_result(fp, fpw, rs, trace);
  std::fclose(fp);
  if (written == Written::overflow) return refuse_overflow(p, wf);
  if (written == Written::read_error) return removed(p, wf, Failure::read_exchange);
  // What a failed write left is shown where a trace result would be.
  if (!written_and_closed(fpw, wf)) {
    return put_in_place(p, wf, kWorkFile, Failure::write_work, Failure::write_work);
  }
  // Any trace level keeps the host's input and shows the result beside it.
  if (trace.level != 0) return put_in_place(p, wf, kWorkFile, Failure::none, Failure::keep);
  return put_in_place(p, wf, kExchangeFile, Failure::none, Failure::replace);
}

// Double-clicked in Explorer, the program gets a window of its own that
// closes with the run: the message would flash by unread, and the user
// would not learn that the CAD program is what starts it.
void hold_the_window() {
  put_in_console_code_page(
      "penstroke is started by the CAD program from a .bat file. Press Enter to close.\n"
      "penstroke は CAD がバッチファイルから起動します。Enter キーで閉じます。\n",
      stderr);
  int c;
  do {
    c = std::getchar();
  } while (c != EOF && c != '\n');
}

// "--help", and the switches Windows users type for it: "/?", "-?", "/h"
// and "-h", the letter in either case. Nothing longer: "-h5" stays an
// unknown option, as it always was.
bool asks_for_help(const char* arg) {
  if (std::strcmp(arg, "--help") == 0) return true;
  const bool marked = arg[0] == '-' || arg[0] == '/';
  return marked && (arg[1] == '?' || arg[1] == 'h' || arg[1] == 'H') && arg[2] == '\0';
}

// People try these first; they must never touch the exchange file.
bool answered_help_or_version(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (asks_for_help(argv[i])) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("penstroke %s\n%s\n", PENSTROKE_VERSION, kLicence);
      return true;
    }
  }
  return false;
}

}  // namespace

int penstroke_main(int argc, const char* const* argv) {
  if (answered_help_or_version(argc, argv)) return 0;
  RunSettings rs;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' || argv[i][0] == '/') opt(rs, argv[i]);
  }
  const Trace trace{rs.isTest, stdout};
  if (trace.level == 2) std::printf("#### debug #### isTest= %d \n", rs.isTest);
  const RunEnd end = run_on_files(native_platform(), rs, trace);
  const int status = report(end, stderr);
  if (end.failure == Failure::no_exchange && has_console_of_its_own()) hold_the_window();
  return status;
}

}  // namespace penstroke

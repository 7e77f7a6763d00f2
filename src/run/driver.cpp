#include "run/driver.h"

#include <cstdio>
#include <vector>

#include "exchange/line_count.h"
#include "exchange/record_sink.h"
#include "exchange/restore.h"
#include "exchange/scan.h"
#include "exchange/selection_records.h"
#include "exchange/size_limit.h"
#include "exchange/stroke_records.h"
#include "run/failures.h"
#include "run/help.h"
#include "run/lifecycle.h"
#include "run/platform.h"
#include "run/settings.h"
#include "stroke/spine.h"

namespace penstroke {

namespace {

// The run's profile: an unknown number is said once and drawn as the
// straight taper.
Profile profile_of(const RunSettings& rs) {
  return known_profile(rs.iProfile) ? static_cast<Profile>(rs.iProfile) : Profile::straight;
}

// What the work file holds once the exchange file has been read.
enum class Written { result, result_left_out, overflow, read_error };

// Scans the exchange file into the sink and, when the scan came through,
// finishes the result there. What the scan copies is held: the work file
// is made only once the records after the scan need it.
Written write_result(std::FILE* fp, RecordSink& fpw, const RunSettings& rs, const Trace& trace) {
  unsigned jd_xmax = 0;
  // Only the level-3 trace shows the count while scanning.
  if (trace.level == 3 && !count_lines(fp, jd_xmax)) return Written::read_error;
  ScanState st;
  const double r0 = rs.iPenSR / 10.0, r1 = rs.iPenER / 10.0;
  Selection selection;  // gathered only for -a and -c
  // Whether round tips fit is judged by the radii the profile ends on.
  const WidthLaw tips{r0, r1, 0, 1, 0, profile_of(rs)};
  selection.rules = {rs.isChain, rs.Mode, tips.first(), tips.last()};
  const bool gather = rs.isAllLines || rs.isChain;
  const ScanResult scan =
      (trace.level == 3 && over_limit(jd_xmax))
          ? ScanResult{ScanEnd::overflow, jd_xmax}
          : JW_PATTERN(fp, fpw, trace, st, jd_xmax, gather ? &selection : nullptr);
  // "Tcopy": the counting copy of the host's records.
  if (trace.level == 2) std::fprintf(trace.out, "# Tcopy pass  jd_xmax=%u\n", scan.jd_xmax);
  if (scan.end == ScanEnd::overflow) return Written::overflow;
  if (scan.end == ScanEnd::read_error) return Written::read_error;
  release_records(fpw);
  const StrokeStyle style{rs.Mode,   rs.isLineOut, st.COLORi,
                          rs.iRed,   rs.iGreen,    rs.iBlue,
                          profile_of(rs)};
  // With -a and -c the line and curve elements are the strokes; the
  // reference points serve only a file without any. -o starts each from its
  // end nearer to point 1.
  const Point point1{st.PX[1], st.PY[1]};
  bool left_out;
  if (gather && (selection.line_records > 0 || !selection.curves.empty())) {
    left_out = write_selection_section(fpw, trace, style, selection, r0, r1,
                                       rs.isFromPoint1 ? &point1 : nullptr);
  } else {
    const std::vector<StrokeEnds> between_points{{{st.PX[1], st.PY[1]}, {st.PX[2], st.PY[2]}}};
    left_out = write_stroke_section(fpw, trace, style, between_points, r0, r1);
  }
  IniZokusei(fpw, st);
  return left_out ? Written::result_left_out : Written::result;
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

// The overflow record alone, in a work file of its own: what the scan held
// is thrown away, and had made no file.
RunEnd refuse_overflow(const Platform& p) {
  RunEnd end{Failure::keep_overflow};
  WorkFile wf;
  if (create_work_file(p, wf)) {
    RecordSink fpw = make_record_sink(wf.fpw);
    write_overflow_record(fpw);
    end = written_and_closed(fpw, wf)
              ? put_in_place(p, wf, kWorkFile, Failure::overflow, Failure::keep_overflow)
              : put_in_place(p, wf, kWorkFile, Failure::write_work, Failure::write_work);
  }
  return end;
}

// The work file, made when the sink first hands bytes over.
struct WorkFileOpener {
  const Platform* p;
  WorkFile* wf;
};

std::FILE* open_work_file(void* context) {
  const auto& o = *static_cast<WorkFileOpener*>(context);
  return create_work_file(*o.p, *o.wf) ? o.wf->fpw : nullptr;
}

// The files of a run, in their order: the exchange file is opened and
// read, the work file created once the result needs it (so a run stopped
// while it computes leaves nothing), written, and at trace level 0 put in
// the exchange file's place. Both files are closed here and nowhere else.
// A failed run leaves its work file only where the user is told to look.
RunEnd run_on_files(const Platform& p, const RunSettings& rs, const Trace& trace) {
  const Naming naming = RenameJWCjwc(p);
  if (naming == Naming::failed) return {Failure::unnamed_exchange};
  if (naming == Naming::transit_taken) return {Failure::stale_transit};
  std::FILE* fp = p.open_regular(kExchangeFile);  // the exchange file, read
  if (!fp) return {Failure::no_exchange};
  WorkFile wf;  // the work file, written
  WorkFileOpener opener{&p, &wf};
  RecordSink fpw = make_held_sink({open_work_file, &opener});
  const Written written = write_result(fp, fpw, rs, trace);
  // The user is told how far over the limit the file is.
  const unsigned long long lines = written == Written::overflow ? count_all_lines(fp) : 0;
  std::fclose(fp);
  if (written == Written::overflow) {
    RunEnd end = refuse_overflow(p);
    end.lines = lines;
    return end;
  }
  // The scan hands nothing over: a failed read has no work file to remove.
  if (written == Written::read_error) return {Failure::read_exchange};
  const bool complete = flush_records(fpw);
  // No work file could be made, at the last flush or an earlier one.
  if (fpw.unopened) return {Failure::open_work};
  // What a failed write left is shown where a trace result would be.
  if (!(close_work_file(wf) && complete)) {
    return put_in_place(p, wf, kWorkFile, Failure::write_work, Failure::write_work);
  }
  // Any trace level keeps the host's input and shows the result beside it.
  RunEnd end = trace.level != 0
                   ? put_in_place(p, wf, kWorkFile, Failure::none, Failure::keep)
                   : put_in_place(p, wf, kExchangeFile, Failure::none, Failure::replace);
  end.too_close = written == Written::result_left_out;
  return end;
}

// Double-clicked in Explorer, the program gets a window of its own that
// closes with the run: the message would flash by unread, and the user
// would not learn that the CAD program is what starts it.
void hold_the_window() {
  put_in_console_code_page(
      "penstroke は CAD がバッチファイルから起動します。Enter キーで閉じます。\n"
      "penstroke is started by the CAD program from a .bat file. Press Enter to close.\n",
      stderr);
  int c;
  do {
    c = std::getchar();
  } while (c != EOF && c != '\n');
}

}  // namespace

int penstroke_main(int argc, const char* const* argv) {
  if (answered_question(argc, argv, stdout)) return 0;
  RunSettings rs;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' || argv[i][0] == '/') opt(rs, argv[i]);
  }
  if (!known_profile(rs.iProfile)) {
    std::fprintf(stderr, "\n unknown profile -p%d: drawn as -p0 (the straight taper).\n",
                 rs.iProfile);
  }
  const Trace trace{rs.isTest, stdout};
  if (trace.level == 2) std::printf("#### debug #### isTest= %d \n", rs.isTest);
  const RunEnd end = run_on_files(native_platform(), rs, trace);
  const int status =
      report(end, stderr, console_reads_japanese() ? Language::japanese : Language::english);
  if (end.failure == Failure::no_exchange && has_console_of_its_own()) hold_the_window();
  return status;
}

}  // namespace penstroke

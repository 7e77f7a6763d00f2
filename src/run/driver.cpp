#include "run/driver.h"

#include <cstdio>
#include <cstring>

#include "exchange/restore.h"
#include "exchange/scan.h"
#include "run/lifecycle.h"
#include "run/settings.h"
#include "stroke/round.h"
#include "stroke/square.h"

namespace {

constexpr std::size_t kWorkFileBuffer = 64 * 1024;

// The host shows these in its own code page (932); spelled as bytes so that
// the encoding of this source file does not matter.
constexpr const char* kOverflowRecord =
    "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=%u\n";
constexpr const char* kTooCloseRecord =
    "h# 2\x93\x5F\x82\xAA\x8B\xDF\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n";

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
    "  -t1 trace records kept in JWC_TEMP.$$$  -t2, -t3 trace on standard output\n";

constexpr const char* kLicence =
    "MIT License: free to use, copy, change and pass on, without warranty.";

void report_write_failure() { std::fprintf(stderr, "Cannot write file: %s \n", kWorkFile); }

void report_read_failure() { std::fprintf(stderr, "Cannot read file: %s \n", kExchangeFile); }

// Replaces whatever the work file holds by the overflow record alone.
int refuse_overflow(std::FILE* fpw) {
  std::fclose(fpw);
  fpw = std::fopen(kWorkFile, "w");
  if (!fpw) return 1;
  std::fprintf(fpw, kOverflowRecord, kMaxLines);
  if (!close_work_file(fpw)) report_write_failure();
  return 1;
}

// One stroke from (x1, y1) to (x2, y2) in the run's shape and style; true
// when the points are too close for its tips, which then draw nothing.
bool draw_stroke(std::FILE* fpw, const RunSettings& rs, int COLORi, double x1, double y1, double x2,
                 double y2) {
  if (rs.isTest == 2) std::printf("## P1= (%.2f , %.2f)  P2= (%.2f , %.2f) \n", x1, y1, x2, y2);
  const double r0 = rs.iPenSR / 10.0;
  const double r1 = rs.iPenER / 10.0;
  if (rs.Mode == 1) return Pen_Kaku(fpw, rs, COLORi, x1, y1, x2, y2, r0, r1) == 1;
  if (rs.Mode > 1) return Pen_Maru(fpw, rs, COLORi, x1, y1, x2, y2, r0, r1) == 1;
  return false;
}

// With -a every line element that parsed is a stroke, one after another, and
// the reference points only serve a file without line elements. However many
// strokes were too close, the host shows its message once.
void draw_strokes(std::FILE* fpw, const RunSettings& rs, const ScanState& st) {
  std::fputs("# \n", fpw);
  bool too_close = false;
  if (rs.isAllLines && st.line_records > 0) {
    for (const LineElement& e : st.lines) {
      if (draw_stroke(fpw, rs, st.COLORi, e.x1, e.y1, e.x2, e.y2)) too_close = true;
    }
  } else {
    too_close = draw_stroke(fpw, rs, st.COLORi, st.PX[1], st.PY[1], st.PX[2], st.PY[2]);
  }
  std::fputs("# \n", fpw);
  if (too_close) std::fputs(kTooCloseRecord, fpw);
}

// Scans the open exchange file into the open work file and finishes the
// result there; returns the exit status and closes both files.
int write_result(std::FILE* fp, std::FILE* fpw, const RunSettings& rs) {
  unsigned jd_xmax = 0;
  // Only the level-3 trace shows the count while scanning.
  if (rs.isTest == 3 && !count_lines(fp, jd_xmax)) {
    std::fclose(fp);
    std::fclose(fpw);
    report_read_failure();
    return 1;
  }
  ScanState st;
  const ScanResult scan = (rs.isTest == 3 && jd_xmax > kMaxLines)
                              ? ScanResult{ScanEnd::overflow, jd_xmax}
                              : JW_PATTERN(fp, fpw, rs, st, jd_xmax);
  std::fclose(fp);
  if (rs.isTest == 2) std::printf("# Tcopy pass  jd_xmax=%u\n", scan.jd_xmax);
  if (scan.end == ScanEnd::overflow) return refuse_overflow(fpw);
  if (scan.end == ScanEnd::read_error) {
    std::fclose(fpw);
    report_read_failure();
    return 1;
  }
  draw_strokes(fpw, rs, st);
  IniZokusei(fpw, st);
  if (!close_work_file(fpw)) {
    report_write_failure();
    return 1;
  }
  return 0;
}

// People try these first; they must never touch the exchange file.
bool answered_help_or_version(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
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
  if (rs.isTest == 2) std::printf("#### debug #### isTest= %d \n", rs.isTest);

  RenameJWCjwc();
  std::FILE* fp = std::fopen(kExchangeFile, "r");
  if (!fp) {
    report_open_failure(kExchangeFile);
    return -1;
  }
  std::FILE* fpw = std::fopen(kWorkFile, "w");
  if (!fpw) {
    std::fclose(fp);
    report_open_failure(kWorkFile);
    return -1;
  }
  // A few large writes rather than one per few kilobytes of copied records.
  std::setvbuf(fpw, nullptr, _IOFBF, kWorkFileBuffer);
  const int status = write_result(fp, fpw, rs);
  if (status != 0 || rs.isTest != 0) return status;
  if (!replace_exchange_file()) {
    report_open_failure(kExchangeFile);
    return -1;
  }
  return 0;
}

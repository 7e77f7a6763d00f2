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
    "  -t1 trace records kept in JWC_TEMP.$$$  -t2, -t3 trace on standard output\n";

void report_write_failure() { std::fprintf(stderr, "Cannot write file: %s \n", kWorkFile); }

void report_read_failure() { std::fprintf(stderr, "Cannot read file: %s \n", kExchangeFile); }

// The overflow record alone, in a work file of its own: whatever the scan
// wrote so far is thrown away.
int refuse_overflow(WorkFile& wf) {
  discard_work_file(wf);
  if (!create_work_file(wf)) return 1;
  std::fprintf(wf.fpw, kOverflowRecord, kMaxLines);
  if (!close_work_file(wf)) report_write_failure();
  publish_work_file(wf, kWorkFile);
  return 1;
}

void draw_stroke(std::FILE* fpw, const RunSettings& rs, const ScanState& st) {
  std::fputs("# \n", fpw);
  const double r0 = rs.iPenSR / 10.0;
  const double r1 = rs.iPenER / 10.0;
  const double x1 = st.PX[1], y1 = st.PY[1], x2 = st.PX[2], y2 = st.PY[2];
  int too_close = 0;
  if (rs.Mode == 1) {
    too_close = Pen_Kaku(fpw, rs, st.COLORi, x1, y1, x2, y2, r0, r1);
  } else if (rs.Mode > 1) {
    too_close = Pen_Maru(fpw, rs, st.COLORi, x1, y1, x2, y2, r0, r1);
  }
  std::fputs("# \n", fpw);
  if (too_close == 1) std::fputs(kTooCloseRecord, fpw);
}

// Scans the open exchange file into the open work file and finishes the
// result there; returns the exit status and closes both files. A failed
// run leaves its work file only where the user is told to look for it.
int write_result(std::FILE* fp, WorkFile& wf, const RunSettings& rs) {
  std::FILE* fpw = wf.fpw;
  unsigned jd_xmax = 0;
  // Only the level-3 trace shows the count while scanning.
  if (rs.isTest == 3 && !count_lines(fp, jd_xmax)) {
    std::fclose(fp);
    discard_work_file(wf);
    report_read_failure();
    return 1;
  }
  ScanState st;
  const ScanResult scan = (rs.isTest == 3 && jd_xmax > kMaxLines)
                              ? ScanResult{ScanEnd::overflow, jd_xmax}
                              : JW_PATTERN(fp, fpw, rs, st, jd_xmax);
  std::fclose(fp);
  if (rs.isTest == 2) std::printf("# Tcopy pass  jd_xmax=%u\n", scan.jd_xmax);
  if (scan.end == ScanEnd::overflow) return refuse_overflow(wf);
  if (scan.end == ScanEnd::read_error) {
    discard_work_file(wf);
    report_read_failure();
    return 1;
  }
  if (rs.isTest == 2) {
    std::printf("## P1= (%.2f , %.2f)  P2= (%.2f , %.2f) \n", st.PX[1], st.PY[1], st.PX[2],
                st.PY[2]);
  }
  draw_stroke(fpw, rs, st);
  IniZokusei(fpw, st);
  if (!close_work_file(wf)) {
    report_write_failure();
    publish_work_file(wf, kWorkFile);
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
      std::puts("penstroke " PENSTROKE_VERSION);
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
  WorkFile wf;
  if (!create_work_file(wf)) {
    std::fclose(fp);
    report_open_failure(kWorkFile);
    return -1;
  }
  // A few large writes rather than one per few kilobytes of copied records.
  std::setvbuf(wf.fpw, nullptr, _IOFBF, kWorkFileBuffer);
  const int status = write_result(fp, wf, rs);
  if (status != 0) return status;
  // Any trace level keeps the host's input and shows the result beside it.
  const char* place = rs.isTest == 0 ? kExchangeFile : kWorkFile;
  if (!publish_work_file(wf, place)) {
    report_open_failure(place);
    return -1;
  }
  return 0;
}

#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "run/settings.h"

// The most lines the host may pass, counted in reads of 254 characters.
constexpr unsigned kMaxLines = 50000;

// A line element as the host passes it: from (x1, y1) to (x2, y2).
struct LineElement {
  double x1, y1, x2, y2;
};

// What the scan takes from the exchange file. A first-seen field ("...i")
// still at its initial value means the file never set that attribute.
struct ScanState {
  double PX[3] = {0, 0, 0};  // indexed by point number; only points 1 and 2 are kept
  double PY[3] = {0, 0, 0};
  int POINT = 0;  // number of the last "hp" record read
  // The last line element; read only when its trace record needs it.
  double ILINEx1 = 0, ILINEy1 = 0, ILINEx2 = 0, ILINEy2 = 0;
  // Kept only with -a: the line elements whose four numbers parse, in file
  // order, and how many line element records there were, parsed or not.
  std::vector<LineElement> lines;
  unsigned line_records = 0;
  int GROUP = 0, LAYER = 0;
  int TYPE = 1, COLOR = 1, TENS = 1, MOJIS = 1;
  double MOJI_W = 0, MOJI_H = 0, MOJI_D = 0;
  int MOJI_C = 0;
  int GROUPi = 20, LAYERi = 20, TYPEi = 20, COLORi = 20, TENSi = 20, MOJISi = 20;
  double MOJIWi = -20.0, MOJIHi = 20.0, MOJIDi = 20.0;
  int MOJICi = 20;
};

enum class ScanEnd { complete, overflow, read_error };

struct ScanResult {
  ScanEnd end;
  unsigned jd_xmax;  // lines counted, at most kMaxLines + 1
};

// Handles one record of the exchange file (line end included): copies it to
// `fpw` when it is a kind the host wants back, and captures what it carries.
void scan_record(std::string_view line, const RunSettings& rs, ScanState& st, std::FILE* fpw);

// Reads the exchange file once, counting its lines and handing each to
// scan_record. Stops without finishing at more than kMaxLines lines.
// `jd_xmax` is the count known beforehand, shown only in level-3 traces.
ScanResult JW_PATTERN(std::FILE* fp, std::FILE* fpw, const RunSettings& rs, ScanState& st,
                      unsigned jd_xmax);

// Counts the lines of `fp` up to kMaxLines + 1 and rewinds it.
// False on a read error.
bool count_lines(std::FILE* fp, unsigned& jd_xmax);

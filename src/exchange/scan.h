#pragma once

#include <cstdio>
#include <string_view>

#include "exchange/record_sink.h"
#include "exchange/selection.h"
#include "exchange/trace.h"

namespace penstroke {

// A first-seen field still holding this has not been taken from the file; a
// record that holds this value itself leaves the field open.
constexpr int kNotSeen = 20;
// The free text width before any "cn0" record: not a size, so never restored.
constexpr double kTextWidthNotSeen = -20.0;

// What the scan takes from the exchange file. Fields ending in "i" hold the
// first value seen ("initial"), restored at the end of the result.
struct ScanState {
  double PX[3] = {0, 0, 0};  // indexed by point number; only points 1 and 2 are kept
  double PY[3] = {0, 0, 0};
  int POINT = 0;  // number of the last "hp" record read
  // The last line element ("ILINE": input line); read only for its trace record.
  double ILINEx1 = 0, ILINEy1 = 0, ILINEx2 = 0, ILINEy2 = 0;
  int GROUP = 0, LAYER = 0;  // "lg" and "ly"
  int TYPE = 1, COLOR = 1;   // line type "lt" and line colour "lc"
  int TENS = 1;              // "tens": point kind, from "ten" (point), of "pn"
  int MOJIS = 1;             // "moji": text; the text kind of "cn<n>"
  // The free text size of "cn0": width, height, spacing and colour.
  double MOJI_W = 0, MOJI_H = 0, MOJI_D = 0;
  int MOJI_C = 0;
  int GROUPi = kNotSeen, LAYERi = kNotSeen, TYPEi = kNotSeen, COLORi = kNotSeen;
  int TENSi = kNotSeen, MOJISi = kNotSeen;
  double MOJIWi = kTextWidthNotSeen, MOJIHi = kNotSeen, MOJIDi = kNotSeen;
  int MOJICi = kNotSeen;
};

enum class ScanEnd { complete, overflow, read_error };

struct ScanResult {
  ScanEnd end;
  unsigned jd_xmax;  // lines counted ("jd": data lines), at most kMaxLines + 1
};

// Handles one record of the exchange file (line end included): copies it to
// `fpw` when it is a kind the host wants back, and captures what it carries.
// Level 1 traces line elements into `fpw`, level 3 reference points. With
// a selection to gather (-a, -c; `gathered` not null) the host wants back
// everything that is not drawn: every record but the "h" records is copied,
// except the line elements that may be drawn, which go to `gathered` with
// the attribute state they stand in.
void scan_record(std::string_view line, const Trace& trace, ScanState& st, RecordSink& fpw,
                 Selection* gathered);

// The scan of the exchange file's records: reads it once, counting its
// lines and handing each to scan_record. Stops without finishing at more
// than kMaxLines lines. `jd_xmax` is the count known beforehand, shown only
// in level-3 traces of every line. `gathered`, when not null, receives the
// selection, finished (finish_selection) when the scan is complete.
ScanResult JW_PATTERN(std::FILE* fp, RecordSink& fpw, const Trace& trace, ScanState& st,
                      unsigned jd_xmax, Selection* gathered);

// Counts the lines of `fp` up to kMaxLines + 1 and rewinds it.
// False on a read error.
bool count_lines(std::FILE* fp, unsigned& jd_xmax);

}  // namespace penstroke

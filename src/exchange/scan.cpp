#include "exchange/scan.h"

#include "exchange/curve_element.h"
#include "exchange/fields.h"
#include "exchange/line_reader.h"
#include "exchange/size_limit.h"
#include "exchange/stroke_records.h"
#include "exchange/writers.h"
#include "stroke/curve_stroke.h"
#include "stroke/round.h"

namespace penstroke {

namespace {

char at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }

// The first record of an attribute decides its restored value.
void remember_first(int current, int& first) {
  if (first == kNotSeen) first = current;
}

// "lg", "ly", "lt" and "lc"; any other "l" record is only copied. Tells the
// selection, when there is one, of an attribute the record has set.
void capture_line_attribute(std::string_view line, ScanState& st, Selection* gathered) {
  FieldCursor c = fields_from(line, 2);
  Attribute a;
  int* current;
  switch (at(line, 1)) {
    case 'g':
      read_hex(c, st.GROUP);
      remember_first(st.GROUP, st.GROUPi);
      a = kGroup, current = &st.GROUP;
      break;
    case 'y':
      read_hex(c, st.LAYER);
      remember_first(st.LAYER, st.LAYERi);
      a = kLayer, current = &st.LAYER;
      break;
    case 't':
      read_int(c, st.TYPE);
      remember_first(st.TYPE, st.TYPEi);
      a = kType, current = &st.TYPE;
      break;
    case 'c':
      read_int(c, st.COLOR);
      remember_first(st.COLOR, st.COLORi);
      a = kColour, current = &st.COLOR;
      break;
    default:
      return;
  }
  // A record without its number changes nothing.
  if (gathered && c.ok) note_attribute(*gathered, a, *current);
}

void capture_point_type(std::string_view line, ScanState& st, Selection* gathered) {
  FieldCursor c = fields_from(line, 2);
  read_hex(c, st.TENS);
  remember_first(st.TENS, st.TENSi);
  if (gathered && c.ok) note_attribute(*gathered, kPen, st.TENS);
}

void capture_text(std::string_view line, ScanState& st) {
  const char kind = at(line, 2);
  if (kind == '"') return;
  if (kind != '0') {
    FieldCursor c = fields_from(line, 2);
    read_int(c, st.MOJIS);
    remember_first(st.MOJIS, st.MOJISi);
    return;
  }
  st.MOJIS = 0;
  FieldCursor c = fields_from(line, 3);
  read_double(c, st.MOJI_W);
  read_double(c, st.MOJI_H);
  read_double(c, st.MOJI_D);
  read_int(c, st.MOJI_C);
  if (st.MOJISi == kNotSeen) {
    st.MOJISi = 0;
    st.MOJIWi = st.MOJI_W;
    st.MOJIHi = st.MOJI_H;
    st.MOJIDi = st.MOJI_D;
    st.MOJICi = st.MOJI_C;
  }
}

// "hp<n><suffix> x y": the suffix is the fourth character; a second digit
// there means a point number this program does not use.
void capture_point(std::string_view line, const Trace& trace, ScanState& st) {
  const char suffix = at(line, 3);
  if (suffix != ' ' && suffix != '+' && suffix != '/' && suffix != '-') return;
  FieldCursor number = fields_from(line, 2);
  read_int(number, st.POINT);
  const bool kept = st.POINT == 1 || st.POINT == 2;
  double x = kept ? st.PX[st.POINT] : 0.0;
  double y = kept ? st.PY[st.POINT] : 0.0;
  FieldCursor c = fields_from(line, suffix == ' ' ? 3 : 4);
  read_double(c, x);
  read_double(c, y);
  if (kept) {
    st.PX[st.POINT] = x;
    st.PY[st.POINT] = y;
  }
  if (trace.level != 3 || suffix == '+') return;
  char text[kMaxRecord];
  char* p = put_int(put_text(text, "####  hp"), st.POINT);
  p = put_text(p, suffix == ' ' ? "   " : suffix == '/' ? "/  " : "-  ");
  p = put_fixed<2>(p, x);
  *p++ = ' ';
  p = put_text(put_fixed<2>(p, y), " \n");
  put_trace(trace, text, p);
}

// The four numbers of a line element " x1 y1 x2 y2"; a field that does not
// parse leaves its number, and those after it, as they were. True when all
// four parsed.
bool read_line_element(std::string_view line, double& x1, double& y1, double& x2, double& y2) {
  FieldCursor c = fields_from(line, 1);
  read_double(c, x1);
  read_double(c, y1);
  read_double(c, x2);
  read_double(c, y2);
  return c.ok;
}

// Only the level-1 trace record reads a line element.
void trace_line_element(std::string_view line, ScanState& st, RecordSink& fpw) {
  read_line_element(line, st.ILINEx1, st.ILINEy1, st.ILINEx2, st.ILINEy2);
  char* p = put_text(room(fpw, kMaxRecord), "#    ILINE(x1y1,x2y2)=");
  p = put_fields(p, {st.ILINEx1, st.ILINEy1, st.ILINEx2, st.ILINEy2});
  commit(fpw, put_text(p, " \n"));
}

// Whether a line element can be drawn, as far as that is known before the
// strokes: the shape draws an outline at all, its four numbers parse, each
// within the drawn limit, its points differ, and (for -a) round tips fit
// between them. One that cannot is kept where it stands, as the host wrote
// it.
enum class Judged { drawable, kept, too_close };

Judged judge_line(bool parsed, const StrokeEnds& s, const DrawRules& rules) {
  if (rules.Mode < 1 || rules.Mode > 3) return Judged::kept;
  if (!parsed || !within_range({s.p1.x, s.p1.y, s.p2.x, s.p2.y})) return Judged::kept;
  // A line of no length has no direction to stroke: it stays as drawn.
  if (s.p1 == s.p2) return Judged::kept;
  if (!rules.chains && rules.Mode >= 2 && tips_too_close(s.p1, s.p2, rules.r0, rules.r1)) {
    return Judged::too_close;
  }
  return Judged::drawable;
}

void gather_line_element(std::string_view line, Selection& sel, RecordSink& fpw) {
  ++sel.line_records;
  StrokeEnds s{};
  const bool parsed = read_line_element(line, s.p1.x, s.p1.y, s.p2.x, s.p2.y);
  const Judged judged = judge_line(parsed, s, sel.rules);
  if (judged == Judged::drawable) {
    add_line(sel, s, line);
    return;
  }
  if (judged == Judged::too_close) sel.too_close = true;
  put_record(fpw, line);
}

// A curve element is drawn when it can be (read_curve_element) and its
// stroke draws (curve_draws: all of it is known before the strokes, a
// curve being a stroke of its own); else it stays where it stands, as the
// host wrote it, too close for its tips as a line is. Under -c an open
// curve may be one member of a chain, which alone decides: it is gathered
// as a line is.
void gather_curve_element(std::string_view line, Selection& sel, RecordSink& fpw) {
  Curve curve{};
  const DrawRules& rules = sel.rules;
  if (rules.Mode >= 1 && rules.Mode <= 3 && read_curve_element(line, curve)) {
    if (rules.chains && !curve.closed) {
      add_curve(sel, curve, line);
      return;
    }
    const CurveDraws d = curve_draws(curve, rules.Mode, rules.r0, rules.r1);
    if (d == CurveDraws::yes) {
      add_curve(sel, curve, line);
      return;
    }
    if (d == CurveDraws::too_close) sel.too_close = true;
  }
  put_record(fpw, line);
}

void trace_line(std::FILE* out, std::string_view line, unsigned jd_x, unsigned jd_xmax) {
  std::fprintf(out, "## jd_limit=%u  jd_x=%u/%u\n", kMaxLines, jd_x, jd_xmax);
  std::fputs("## buf=", out);
  std::fwrite(line.data(), 1, line.size(), out);
  if (line.back() != '\n') std::fputc('\n', out);
}

}  // namespace

void scan_record(std::string_view line, const Trace& trace, ScanState& st, RecordSink& fpw,
                 Selection* gathered) {
  // Most records are line elements: they leave before any other work.
  if (line[0] == ' ') {
    if (trace.level == 1) trace_line_element(line, st, fpw);
    if (gathered) gather_line_element(line, *gathered, fpw);
    return;
  }
  const char second = at(line, 1);
  // With a selection, what is not drawn stays: every record but the host's
  // "h" records (reference points and messages, not drawing).
  const bool kept = gathered != nullptr;
  switch (line[0]) {
    case '#':
      put_record(fpw, line);
      break;
    case 'l':
      capture_line_attribute(line, st, gathered);
      put_record(fpw, line);
      break;
    case 'p':
      if (second == 'n') capture_point_type(line, st, gathered);
      if (second == 'n' || kept) put_record(fpw, line);
      break;
    case 'c':
      if (second == 'n') capture_text(line, st);
      if (second == 'i' && gathered) {
        gather_curve_element(line, *gathered, fpw);
      } else if (second == 'n' || second == 'c' || kept) {
        put_record(fpw, line);
      }
      break;
    case 'h':
      if (second == 'p') capture_point(line, trace, st);
      break;
    case 'b':
      if (second == 'z') {
        put_bytes(fpw, "bz\n");
      } else if (kept) {
        put_record(fpw, line);
      }
      break;
    default:
      if (kept) put_record(fpw, line);
      break;
  }
}

ScanResult JW_PATTERN(std::FILE* fp, RecordSink& fpw, const Trace& trace, ScanState& st,
                      unsigned jd_xmax, Selection* gathered) {
  LineReader in = make_line_reader(fp, kMaxLineLength);
  std::size_t counted = 0;
  unsigned jd_x = 0;
  std::string_view line;
  while (read_line(in, line)) {
    counted += pieces_of(line.size());
    if (over_limit(counted)) return {ScanEnd::overflow, kMaxLines + 1};
    if (trace.level == 3) trace_line(trace.out, line, jd_x, jd_xmax);
    scan_record(line, trace, st, fpw, gathered);
    ++jd_x;
  }
  if (in.too_long) return {ScanEnd::overflow, kMaxLines + 1};
  if (in.error) return {ScanEnd::read_error, static_cast<unsigned>(counted)};
  if (gathered) finish_selection(*gathered);
  return {ScanEnd::complete, static_cast<unsigned>(counted)};
}

bool count_lines(std::FILE* fp, unsigned& jd_xmax) {
  LineReader in = make_line_reader(fp, kMaxLineLength);
  std::size_t counted = 0;
  std::string_view line;
  while (!over_limit(counted) && read_line(in, line)) counted += pieces_of(line.size());
  if (in.error || std::fseek(fp, 0, SEEK_SET) != 0) return false;
  jd_xmax = static_cast<unsigned>(in.too_long || over_limit(counted) ? kMaxLines + 1 : counted);
  return true;
}

}  // namespace penstroke

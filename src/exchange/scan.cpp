#include "exchange/scan.h"

#include "exchange/fields.h"
#include "exchange/line_reader.h"
#include "exchange/size_limit.h"
#include "exchange/writers.h"

namespace penstroke {

namespace {

char at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }

void copy_record(std::string_view line, RecordSink& fpw) {
  put_bytes(fpw, line);
  // A last line without its line end would swallow the record written next.
  if (line.back() != '\n') put_bytes(fpw, "\n");
}

// The first record of an attribute decides its restored value.
void remember_first(int current, int& first) {
  if (first == kNotSeen) first = current;
}

// "lg", "ly", "lt" and "lc"; any other "l" record is only copied.
void capture_line_attribute(std::string_view line, ScanState& st) {
  FieldCursor c = fields_from(line, 2);
  switch (at(line, 1)) {
    case 'g':
      read_hex(c, st.GROUP);
      remember_first(st.GROUP, st.GROUPi);
      break;
    case 'y':
      read_hex(c, st.LAYER);
      remember_first(st.LAYER, st.LAYERi);
      break;
    case 't':
      read_int(c, st.TYPE);
      remember_first(st.TYPE, st.TYPEi);
      break;
    case 'c':
      read_int(c, st.COLOR);
      remember_first(st.COLOR, st.COLORi);
      break;
    default:
      break;
  }
}

void capture_point_type(std::string_view line, ScanState& st) {
  FieldCursor c = fields_from(line, 2);
  read_hex(c, st.TENS);
  remember_first(st.TENS, st.TENSi);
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

// A line element with a field that does not parse is counted, never drawn.
void gather_line_element(std::string_view line, LineElements& lines) {
  ++lines.records;
  StrokeEnds s{};
  if (read_line_element(line, s.p1.x, s.p1.y, s.p2.x, s.p2.y)) lines.drawn.push_back(s);
}

void trace_line(std::FILE* out, std::string_view line, unsigned jd_x, unsigned jd_xmax) {
  std::fprintf(out, "## jd_limit=%u  jd_x=%u/%u\n", kMaxLines, jd_x, jd_xmax);
  std::fputs("## buf=", out);
  std::fwrite(line.data(), 1, line.size(), out);
  if (line.back() != '\n') std::fputc('\n', out);
}

}  // namespace

void scan_record(std::string_view line, const Trace& trace, ScanState& st, RecordSink& fpw,
                 LineElements* gathered) {
  // Most records are line elements: they leave before any other work.
  if (line[0] == ' ') {
    if (trace.level == 1) trace_line_element(line, st, fpw);
    if (gathered) gather_line_element(line, *gathered);
    return;
  }
  const char second = at(line, 1);
  switch (line[0]) {
    case '#':
      copy_record(line, fpw);
      break;
    case 'l':
      capture_line_attribute(line, st);
      copy_record(line, fpw);
      break;
    case 'p':
      if (second == 'n') {
        capture_point_type(line, st);
        copy_record(line, fpw);
      }
      break;
    case 'c':
      if (second == 'n') capture_text(line, st);
      if (second == 'n' || second == 'c') copy_record(line, fpw);
      break;
    case 'h':
      if (second == 'p') capture_point(line, trace, st);
      break;
    case 'b':
      if (second == 'z') put_bytes(fpw, "bz\n");
      break;
    default:
      break;
  }
}

ScanResult JW_PATTERN(std::FILE* fp, RecordSink& fpw, const Trace& trace, ScanState& st,
                      unsigned jd_xmax, LineElements* gathered) {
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

/*
 * Reads one line of an exchange file into a Record. parse_record chooses the kind from the first
 * two characters, or from a leading blank for a line, and the helpers split the rest into fields,
 * check their number and convert them. Failures travel up as false with a message. A kind that is
 * not recognised succeeds as skipped, so only records the picture needs can fail.
 */
#include "record.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A carriage return counts as blank, so "ci 1 2 3\r" still has three fields.
bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

// The host separates fields by blanks of any length.
std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    // Trailing blanks leave begin at the end of the text; the test keeps them from adding an empty
    // field.
    if (i > begin) fields.push_back(text.substr(begin, i - begin));
  }
  return fields;
}

std::string quoted(std::string_view field) { return "\"" + std::string(field) + "\""; }

bool to_double(std::string_view field, double& value, std::string& error) {
  // strtod needs a terminated string, which a view does not promise.
  const std::string text(field);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole field must be used up: in "2x" the conversion stops at the x. strtod also accepts
  // "nan" and "inf" and turns an overflow into infinity, hence the second test.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) {
    error = quoted(field) + " is not a number";
    return false;
  }
  return true;
}

bool to_int(std::string_view field, int& value, std::string& error) {
  const std::string text(field);
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success. The INT_MIN and INT_MAX tests
  // cover platforms where long is wider than int.
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || parsed < INT_MIN ||
      parsed > INT_MAX) {
    error = quoted(field) + " is not a whole number";
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// Gives "3 or 7" for two allowed counts and just "4" when both are the same.
std::string counts_text(std::size_t a, std::size_t b) {
  return a == b ? std::to_string(a) : std::to_string(a) + " or " + std::to_string(b);
}

// Fields from `offset` on, all numbers, as many as `a` or `b`.
bool read_numbers(std::string_view line, std::size_t offset, const char* what, std::size_t a,
                  std::size_t b, Record& record, std::string& error) {
  const auto fields = fields_of(line.substr(offset));
  if (fields.size() != a && fields.size() != b) {
    error = std::string(what) + " record needs " + counts_text(a, b) + " numbers, found " +
            std::to_string(fields.size());
    return false;
  }
  record.numbers.resize(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!to_double(fields[i], record.numbers[i], error)) return false;
  }
  return true;
}

bool read_hex_colour(std::string_view field, std::uint32_t& rgb, std::string& error) {
  const std::string digits(field.substr(1));
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, 16);
  // strtoull by itself would accept a sign or an 0x prefix, so these are ruled out separately.
  const bool hex_only = !digits.empty() && digits.find_first_of("+-xX ") == std::string::npos;
  if (!hex_only || end != digits.c_str() + digits.size()) {
    error = quoted(field) + " is not a colour #rrggbb";
    return false;
  }
  // penstroke does not clamp its components, so a seventh digit can appear;
  // like a 24-bit colour register, keep the low three bytes.
  rgb = static_cast<std::uint32_t>(value & 0xffffffu);
  return true;
}

bool parse_colour(std::string_view line, Record& record, std::string& error) {
  const auto fields = fields_of(line.substr(2));
  if (fields.empty()) {
    error = "lc record has no colour number";
    return false;
  }
  if (!to_int(fields[0], record.pen, error)) return false;
  // Taking the first character is sound because fields_of returns no empty field.
  const bool rgb = record.pen == 10 && fields.size() == 2 && fields[1][0] == '#';
  // Only pen 10 followed by a "#" field may have two fields; "lc10" alone remains a line pen.
  if (fields.size() > (rgb ? 2u : 1u)) {
    error = "lc record has more fields than a colour";
    return false;
  }
  record.kind = rgb ? RecordKind::solid_colour : RecordKind::line_colour;
  return !rgb || read_hex_colour(fields[1], record.rgb, error);
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// For "hp12- 1 2" the digits end at index 4, the label is "12", the mark is stepped over and the
// numbers are read from index 5. The label stays text, so "01" and "1" differ.
bool parse_reference(std::string_view line, Record& record, std::string& error) {
  std::size_t i = 2;
  while (i < line.size() && is_digit(line[i])) ++i;
  if (i == 2) {
    error = "hp record has no point number";
    return false;
  }
  record.label = std::string(line.substr(2, i - 2));
  if (i < line.size() && (line[i] == '+' || line[i] == '/' || line[i] == '-')) ++i;
  record.kind = RecordKind::reference;
  return read_numbers(line, i, "hp", 2, 2, record, error);
}

}  // namespace

bool parse_record(std::string_view line, Record& record, std::string& error) {
  // Clears what an earlier line left in a reused Record.
  record = Record{};
  if (line.empty()) return true;
  if (line[0] == ' ' || line[0] == '\t') {
    // A line of blanks alone carries nothing to draw.
    if (fields_of(line).empty()) return true;
    record.kind = RecordKind::line;
    return read_numbers(line, 1, "line", 4, 4, record, error);
  }
  // substr stops at the end of a one-character line. The comparison is case-sensitive, so "LC3" is
  // skipped.
  const std::string_view kind = line.substr(0, 2);
  if (kind == "ci") {
    record.kind = RecordKind::circle;
    return read_numbers(line, 2, "ci", 3, 7, record, error);
  }
  if (kind == "pt") {
    record.kind = RecordKind::point;
    return read_numbers(line, 2, "pt", 2, 2, record, error);
  }
  if (kind == "sl") {
    record.kind = RecordKind::solid;
    return read_numbers(line, 2, "sl", 6, 8, record, error);
  }
  if (kind == "sc") {
    record.kind = RecordKind::solid_arc;
    int n = 0;
    // The count is checked first, so back() has a field to return. The last field must also be
    // whole: "5.5" passes as a number but fails here.
    return read_numbers(line, 2, "sc", 8, 8, record, error) &&
           to_int(fields_of(line.substr(2)).back(), n, error);
  }
  if (kind == "lc") return parse_colour(line, record, error);
  if (kind == "hp") return parse_reference(line, record, error);
  return true;
}

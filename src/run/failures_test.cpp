/*
 * Holds the failure table to the enum, to what report() prints and returns, and to the README. The
 * README check parses the Markdown table into (status, message) pairs and builds the same pairs
 * from kFailureRows, so a changed row must be changed in both places. The vectors are compared
 * whole, which makes row order count too.
 */
#include "run/failures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/capture.h"

namespace penstroke {

namespace {

TEST(Failures, EachEndingHasOneRow) {
  // Walks the enum by value, so its members must stay consecutive and work_file_left last; one
  // added after it would go unchecked.
  for (int f = static_cast<int>(Failure::none); f <= static_cast<int>(Failure::work_file_left);
       ++f) {
    int rows = 0;
    for (const FailureRow& row : kFailureRows) rows += static_cast<int>(row.failure) == f;
    EXPECT_EQ(rows, 1) << "failure " << f;
  }
}

TEST(Failures, ReportPrintsTheRowsMessagesAndReturnsItsStatus) {
  const struct {
    RunEnd end;
    int status;
    std::string err;
  } cases[] = {
      {{Failure::none}, 0, ""},
      {{Failure::overflow}, 1, ""},
      {{Failure::read_exchange}, 1, "Cannot read file: JWC_TEMP.TXT \n"},
      {{Failure::keep}, -1, "Cannot open file: JWC_TEMP.$$$ \n"},
      {{Failure::replace, {"JWC_TEMP.$$$-0000abcd"}},
       -1,
       "Cannot open file: JWC_TEMP.TXT \nCannot remove file: JWC_TEMP.$$$-0000abcd \n"},
      {{Failure::overflow, {"JWC_TEMP.$$$-1", "JWC_TEMP.$$$-2"}},
       1,
       "Cannot remove file: JWC_TEMP.$$$-1 \nCannot remove file: JWC_TEMP.$$$-2 \n"},
  };
  for (const auto& c : cases) {
    int status = 0;
    EXPECT_EQ(captured([&](std::FILE* err) { status = report(c.end, err); }), c.err);
    EXPECT_EQ(status, c.status) << c.err;
  }
}

// The README's table of exit statuses, as (status, message) per row: the
// status as the column spells it, the message as its first code span.
std::vector<std::pair<std::string, std::string>> readme_rows() {
  std::ifstream in(std::string(PENSTROKE_SOURCE_DIR) + "/README.md");
  std::vector<std::pair<std::string, std::string>> rows;
  bool section = false;
  int table_line = 0;
  for (std::string line; std::getline(in, line);) {
    // Each "## " heading switches this on or off, so tables in other sections are skipped.
    if (line.rfind("## ", 0) == 0) section = line == "## Exit statuses";
    if (!section || line.rfind("| ", 0) != 0) continue;
    if (table_line++ < 1) continue;  // the header; the rule below it starts "|-"
    std::vector<std::string> cells;
    // With the leading "| " dropped, "| 0 | none |" splits into "0 " and " none ", trimmed below
    // to "0" and "none".
    std::istringstream split(line.substr(2));
    for (std::string cell; std::getline(split, cell, '|');) {
      const std::size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    // at() throws on a row with fewer than two cells, before cells[1] is used unchecked.
    const std::size_t tick = cells.at(1).find('`');
    const std::string message =
        tick == std::string::npos
            ? cells[1]
            : cells[1].substr(tick + 1, cells[1].find('`', tick + 1) - tick - 1);
    rows.emplace_back(cells.at(0), message);
  }
  return rows;
}

std::string spelled_status(int status) {
  if (status == kStatusOfTheFailure) return "the failure's";
  // The literal is split because a hex escape takes in every hex digit after it: "\x92" joined to
  // "1" would read as \x921.
  if (status == -1)
    return "\xE2\x88\x92"
           "1 (255)";  // a minus sign
  return std::to_string(status);
}

TEST(Failures, TheReadmeTableHasTheSameRows) {
  std::vector<std::pair<std::string, std::string>> code;
  for (const FailureRow& row : kFailureRows) {
    // A null file means a name made afresh by each run, so only its fixed start, "JWC_TEMP.$$$-",
    // is compared.
    const std::string message =
        !row.verb ? "\xE2\x80\x94"  // a dash: no message
                  : "Cannot " + std::string(row.verb) +
                        " file: " + (row.file ? row.file : std::string(kWorkFile) + "-");
    code.emplace_back(spelled_status(row.status), message);
  }
  EXPECT_EQ(readme_rows(), code);
}

}  // namespace

}  // namespace penstroke

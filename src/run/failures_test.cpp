/*
 * Checks the failure table from three sides: its completeness, what report prints and returns, and
 * its agreement with the tables in the README and the zip's two read-mes. For the documents, one
 * side parses the file in the source tree and the other builds the same shape from kFailureRows.
 * The two vectors must be equal, so the order and number of rows count too, and a file that cannot
 * be opened fails as an empty list.
 */
#include "run/failures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/capture.h"

namespace penstroke {

namespace {

TEST(Failures, EachEndingHasOneRow) {
  // The bounds are the enum's first and last names: an ending declared after work_file_left would
  // escape this loop unless the bound moves with it.
  for (int f = static_cast<int>(Failure::none); f <= static_cast<int>(Failure::work_file_left);
       ++f) {
    int rows = 0;
    // A match adds 1, so a missing row gives 0 and a doubled one 2.
    for (const FailureRow& row : kFailureRows) rows += static_cast<int>(row.failure) == f;
    EXPECT_EQ(rows, 1) << "failure " << f;
  }
}

TEST(Failures, ReportPrintsTheRowsMessagesAndReasonsAndReturnsItsStatus) {
  const std::string no_exchange_reason =
      "penstroke: this folder has no JWC_TEMP.TXT; the CAD program writes it before it runs the "
      ".bat file.\n";
  const std::string left_reason =
      "penstroke: another program keeps that work file open; it may be deleted later.\n";
  const struct {
    // Filled in declaration order: failure, names left, line count, too_close; what a case omits
    // keeps its default.
    RunEnd end;
    Language language;
    int status;
    std::string err;
  } cases[] = {
      {{Failure::none}, Language::english, 0, ""},
      {{Failure::none}, Language::japanese, 0, ""},
      {{Failure::none, {}, 0, true},
       Language::english,
       0,
       "penstroke: two points are too close for round or pointed ends; that stroke is not "
       "drawn.\n"},
      {{Failure::overflow, {}, 123456789012ULL},
       Language::english,
       1,
       "penstroke: JWC_TEMP.TXT has 123456789012 lines, more than the CAD program's limit of "
       "50000; nothing is drawn and the file is unchanged.\n"},
      {{Failure::overflow, {}, 50001},
       Language::japanese,
       1,
       "penstroke: JWC_TEMP.TXT は 50001 行あり、CAD の上限の 50000 行を超えています。"
       "何も描かず、ファイルは元のままです。\n"},
      {{Failure::no_exchange}, Language::english, -1,
       "Cannot open file: JWC_TEMP.TXT \n" + no_exchange_reason},
      // A failed run's reason wins over a stroke left out: nothing reached the CAD program.
      {{Failure::read_exchange, {}, 0, true},
       Language::english,
       1,
       "Cannot read file: JWC_TEMP.TXT \n"
       "penstroke: JWC_TEMP.TXT could not be read to its end; it is unchanged.\n"},
      {{Failure::replace, {"JWC_TEMP.$$$-0000abcd"}},
       Language::japanese,
       -1,
       "Cannot open file: JWC_TEMP.TXT \n"
       "penstroke: 結果で JWC_TEMP.TXT を置き換えられませんでした。読み取り専用か、"
       "ほかのプログラムが開いています。ファイルは元のままです。\n"
       "Cannot remove file: JWC_TEMP.$$$-0000abcd \n"
       "penstroke: ほかのプログラムがその作業ファイルを開いています。"
       "あとで削除してかまいません。\n"},
      {{Failure::overflow, {"JWC_TEMP.$$$-1", "JWC_TEMP.$$$-2"}, 60000},
       Language::english,
       1,
       "penstroke: JWC_TEMP.TXT has 60000 lines, more than the CAD program's limit of 50000; "
       "nothing is drawn and the file is unchanged.\n"
       "Cannot remove file: JWC_TEMP.$$$-1 \nCannot remove file: JWC_TEMP.$$$-2 \n" +
           left_reason},
  };
  for (const auto& c : cases) {
    int status = 0;
    // report runs inside the capture, so status holds its result only after this line.
    EXPECT_EQ(captured([&](std::FILE* err) { status = report(c.end, err, c.language); }), c.err);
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
    // A deeper heading such as "### x" does not match and leaves the section open; the next "## "
    // heading closes it.
    if (line.rfind("## ", 0) == 0) section = line == "## Exit statuses";
    if (!section || line.rfind("| ", 0) != 0) continue;
    if (table_line++ < 1) continue;  // the header; the rule below it starts "|-"
    std::vector<std::string> cells;
    // Dropping the leading "| " makes the status the first cell. The split knows no escapes, so a
    // | inside a cell would cut it in two.
    std::istringstream split(line.substr(2));
    for (std::string cell; std::getline(split, cell, '|');) {
      const std::size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    // In "`ab` c" the ticks stand at 0 and 3, which gives 3 - 0 - 1 = 2 characters, "ab". A row
    // without a second cell makes at throw, which fails the test.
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
  // The literal is split because a hex escape takes every hex digit after it: joined, the 1 would
  // become part of the escape.
  if (status == -1)
    return "\xE2\x88\x92"
           "1 (255)";  // a minus sign
  return std::to_string(status);
}

TEST(Failures, TheReadmeTableHasTheSameRows) {
  std::vector<std::pair<std::string, std::string>> code;
  for (const FailureRow& row : kFailureRows) {
    // The row with a verb but no file stands for a name known only at run time, so its message
    // stops after kWorkFile and a hyphen.
    const std::string message =
        !row.verb ? "\xE2\x80\x94"  // a dash: no message
                  : "Cannot " + std::string(row.verb) +
                        " file: " + (row.file ? row.file : std::string(kWorkFile) + "-");
    code.emplace_back(spelled_status(row.status), message);
  }
  EXPECT_EQ(readme_rows(), code);
}


// The table of exit statuses of a read-me of the zip: for each row, its
// status and what the window shows: the message, when there is one, and the
// reason on the line under it. A row starts "  <status>  <text>", with a
// status of `statuses`; the lines under it start with seven spaces.
std::vector<std::vector<std::string>> zip_read_me_rows(const std::string& name,
                                                       const std::string& title,
                                                       const std::set<std::string>& statuses) {
  std::ifstream in(std::string(PENSTROKE_SOURCE_DIR) + "/packaging/windows/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::vector<std::string>> rows;
  bool section = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // A title is known only by the dashes under it, hence the look one line ahead; another
    // underlined title ends the section.
    if (lines[i + 1].rfind("----", 0) == 0) section = lines[i] == title;
    const std::string& line = lines[i];
    if (!section || line.rfind("  ", 0) != 0) continue;
    // For "  -1  Cannot" the gap is at 4 and the status is "-1". On a line that starts with seven
    // spaces the gap is at 2, the status comes out empty, and the line is skipped.
    const std::size_t gap = line.find(' ', 2);
    if (gap == std::string::npos || !statuses.count(line.substr(2, gap - 2))) continue;
    std::vector<std::string> row = {line.substr(2, gap - 2),
                                    line.substr(line.find_first_not_of(' ', gap))};
    // Without a message, row[1] is already the reason. With one, the whole reason must stand on
    // the next line, since no further line is read.
    if (row[1].rfind("Cannot ", 0) == 0 && i + 1 < lines.size()) {
      row.push_back(lines[i + 1].substr(lines[i + 1].find_first_not_of(' ')));
    }
    rows.push_back(row);
  }
  return rows;
}

// A reason as a read-me spells it: the lines found as N, the limit as it is.
std::string spelled_reason(const char* reason) {
  std::string text = reason;
  const std::string count = "%llu";
  const std::size_t first = text.find(count);
  if (first != std::string::npos) {
    text.replace(first, count.size(), "N");
    // The N put in above no longer matches, so this finds the limit. A reason with one %llu must
    // hold both, or replace throws.
    const std::size_t second = text.find(count);
    text.replace(second, count.size(), "50000");
  }
  return text;
}

TEST(Failures, TheZipReadMesTablesShowEachRowsMessageAndReason) {
  const struct {
    const char* name;
    const char* title;
    const char* status_of_the_failure;
    bool japanese;
  } read_mes[] = {
      {"README.txt", "Exit status and files", "any", false},
      {"README-ja.txt", "\xE7\xB5\x82\xE4\xBA\x86\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89"
                        "\xE3\x81\xA8\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB",
       "\xE5\x90\x8C\xE3\x81\x98", true},  // "終了コードとファイル", "同じ"
  };
  for (const auto& r : read_mes) {
    SCOPED_TRACE(r.name);
    std::vector<std::vector<std::string>> code;
    for (const FailureRow& row : kFailureRows) {
      std::vector<std::string> shown = {row.status == kStatusOfTheFailure
                                            ? r.status_of_the_failure
                                            : std::to_string(row.status)};
      if (row.verb) {
        shown.push_back("Cannot " + std::string(row.verb) +
                        " file: " + (row.file ? row.file : std::string(kWorkFile) + "-xxxxxxxx"));
      }
      shown.push_back(spelled_reason(r.japanese ? row.reason.japanese : row.reason.english));
      code.push_back(shown);
    }
    // The read-me's own word for the borrowed status belongs in the set; without it that row would
    // be skipped as ordinary text.
    EXPECT_EQ(zip_read_me_rows(r.name, r.title, {"0", "1", "-1", r.status_of_the_failure}), code);
  }
}

}  // namespace

}  // namespace penstroke

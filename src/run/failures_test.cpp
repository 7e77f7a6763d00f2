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
  for (int f = static_cast<int>(Failure::none); f <= static_cast<int>(Failure::work_file_left);
       ++f) {
    int rows = 0;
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
    if (line.rfind("## ", 0) == 0) section = line == "## Exit statuses";
    if (!section || line.rfind("| ", 0) != 0) continue;
    if (table_line++ < 1) continue;  // the header; the rule below it starts "|-"
    std::vector<std::string> cells;
    std::istringstream split(line.substr(2));
    for (std::string cell; std::getline(split, cell, '|');) {
      const std::size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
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
  if (status == -1)
    return "\xE2\x88\x92"
           "1 (255)";  // a minus sign
  return std::to_string(status);
}

TEST(Failures, TheReadmeTableHasTheSameRows) {
  std::vector<std::pair<std::string, std::string>> code;
  for (const FailureRow& row : kFailureRows) {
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

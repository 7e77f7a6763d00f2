#pragma once

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "run/lifecycle.h"

namespace penstroke {

// How a run ends. Every way but `none` is a failure, told to the user by the
// exit status and mostly by a message; the README's table of exit statuses
// shows the same rows in the same order.
enum class Failure {
  none,              // the result is in place
  overflow,          // more than 50000 lines: the overflow record went to JWC_TEMP.$$$
  write_work,        // a write to the work file failed, or its close
  read_exchange,     // reading the exchange file failed
  no_exchange,       // no exchange file, or no regular file under its name
  unnamed_exchange,  // the exchange file could not be given its canonical name
  stale_transit,     // a leftover JWC_x2x2.$$ blocks the case-only rename: the user deletes it
  replace,           // the result could not replace the exchange file
  open_work,         // the work file could not be created
  keep,              // at a trace level the result could not go to JWC_TEMP.$$$
  keep_overflow,     // the overflow record could not be created or go to JWC_TEMP.$$$
  work_file_left,    // a failed run's work file could not be removed
};

// A row's status when it only adds a message to another row's.
constexpr int kStatusOfTheFailure = INT_MIN;

// What the user is told in one line of standard error after a row's
// message: why the run ended so, in the console's language. In a row over
// the line limit, the first %llu is the number of lines found, the second
// the limit.
struct Reason {
  const char* english;
  const char* japanese;  // UTF-8, written in the console's code page
};

struct FailureRow {
  Failure failure;
  int status;        // the exit status
  const char* verb;  // the message "Cannot <verb> file: <file> \n"; nullptr: no message
  const char* file;  // nullptr: the name of the run's own work file
  Reason reason;     // for `none`: the warning of a run that left out a stroke
};

inline constexpr FailureRow kFailureRows[] = {
    {Failure::none, 0, nullptr, nullptr,
     {"penstroke: two points are too close for round or pointed ends; that stroke is not drawn.",
      "penstroke: 2 点が近すぎて、丸い端やとがった端が収まりません。その線は描いていません。"}},
    {Failure::overflow, 1, nullptr, nullptr,
     {"penstroke: JWC_TEMP.TXT has %llu lines, more than the CAD program's limit of %llu; "
      "nothing is drawn and the file is unchanged.",
      "penstroke: JWC_TEMP.TXT は %llu 行あり、CAD の上限の %llu 行を超えています。"
      "何も描かず、ファイルは元のままです。"}},
    {Failure::write_work, 1, "write", kWorkFile,
     {"penstroke: the result could not be written (is the disk full?); JWC_TEMP.TXT is "
      "unchanged.",
      "penstroke: 結果を書き込めませんでした（ディスクの空きは足りていますか）。"
      "JWC_TEMP.TXT は元のままです。"}},
    {Failure::read_exchange, 1, "read", kExchangeFile,
     {"penstroke: JWC_TEMP.TXT could not be read to its end; it is unchanged.",
      "penstroke: JWC_TEMP.TXT を最後まで読み込めませんでした。ファイルは元のままです。"}},
    {Failure::no_exchange, -1, "open", kExchangeFile,
     {"penstroke: this folder has no JWC_TEMP.TXT; the CAD program writes it before it runs "
      "the .bat file.",
      "penstroke: このフォルダーに JWC_TEMP.TXT がありません。"
      "CAD がバッチファイルを実行する前に書き出すファイルです。"}},
    {Failure::unnamed_exchange, -1, "open", kExchangeFile,
     {"penstroke: the exchange file could not be renamed to JWC_TEMP.TXT; nothing is drawn.",
      "penstroke: 受け渡しファイルの名前を JWC_TEMP.TXT に変えられませんでした。"
      "何も描いていません。"}},
    {Failure::stale_transit, -1, "replace", kTransitFile1,
     {"penstroke: JWC_x2x2.$$, left by an earlier run, stands in the way of renaming the "
      "exchange file to JWC_TEMP.TXT; delete JWC_x2x2.$$ and run again.",
      "penstroke: 以前の実行が残した JWC_x2x2.$$ があるため、受け渡しファイルの名前を "
      "JWC_TEMP.TXT に変えられませんでした。JWC_x2x2.$$ を削除して、もう一度実行してください。"}},
    {Failure::replace, -1, "open", kExchangeFile,
     {"penstroke: the result could not replace JWC_TEMP.TXT: the file is read-only, or another "
      "program keeps it open; it is unchanged.",
      "penstroke: 結果で JWC_TEMP.TXT を置き換えられませんでした。読み取り専用か、"
      "ほかのプログラムが開いています。ファイルは元のままです。"}},
    {Failure::open_work, -1, "open", kWorkFile,
     {"penstroke: no work file could be made in this folder (is writing here allowed?); "
      "JWC_TEMP.TXT is unchanged.",
      "penstroke: このフォルダーに作業ファイルを作れませんでした（書き込む権限はありますか）。"
      "JWC_TEMP.TXT は元のままです。"}},
    {Failure::keep, -1, "open", kWorkFile,
     {"penstroke: the trace result could not be put in JWC_TEMP.$$$: that file is read-only, "
      "or another program keeps it open.",
      "penstroke: トレースの結果を JWC_TEMP.$$$ に置けませんでした。JWC_TEMP.$$$ が"
      "読み取り専用か、ほかのプログラムが開いています。"}},
    {Failure::keep_overflow, -1, "open", kWorkFile,
     {"penstroke: JWC_TEMP.TXT has %llu lines, more than the CAD program's limit of %llu, and "
      "the message could not be put in JWC_TEMP.$$$; the file is unchanged.",
      "penstroke: JWC_TEMP.TXT は %llu 行あり、CAD の上限の %llu 行を超えています。"
      "そのメッセージも JWC_TEMP.$$$ に置けませんでした。ファイルは元のままです。"}},
    {Failure::work_file_left, kStatusOfTheFailure, "remove", nullptr,
     {"penstroke: another program keeps that work file open; it may be deleted later.",
      "penstroke: ほかのプログラムがその作業ファイルを開いています。あとで削除してかまいません。"}},
};

const FailureRow& row_of(Failure failure);

// How one run ended, and the work files it had to leave behind.
struct RunEnd {
  Failure failure;
  std::vector<std::string> left = {};
  unsigned long long lines = 0;  // over the line limit: the lines the exchange file has
  bool too_close = false;        // a stroke was left out, its points too close for its tips
};

enum class Language { english, japanese };

// Writes the messages of `end` to `err`: its row's message and reason (for
// a run that went through, the warning when a stroke was left out), then a
// message for each work file left and their reason once; returns the exit
// status.
int report(const RunEnd& end, std::FILE* err, Language language);

}  // namespace penstroke

#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/host_messages.h"

// What the fuzz targets share: a scratch directory to run the program in,
// the program itself, and the checks on what it leaves for the host.

using Files = std::map<std::string, std::string>;

// Empties the target's scratch directory (made under TMPDIR on first use
// and left behind at exit), writes `bytes` there under `name`, runs penstroke_main in it with
// `args` and returns its status and the files it left. The fuzzer's own
// current directory is back in place on return.
int run_in_scratch(const std::string& name, const std::string& bytes,
                   const std::vector<std::string>& args, Files& after);

// Stops the fuzzer with `why` when `holds` is false: a crash it keeps.
void require(bool holds, const char* why);

// The result that a run without trace makes from `input` with `args`: the
// copied records first (with -a or -c, every record not drawn), then only
// records of the program's own, none of them carrying a number that is not
// finite, and each stroke record one read of the host's, but for the line
// elements that drew nothing, as the host wrote them.
void require_result(const std::string& input, const std::vector<std::string>& args,
                    const std::string& result);

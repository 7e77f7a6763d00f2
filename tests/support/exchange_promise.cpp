#include "support/exchange_promise.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const kExchange = "JWC_TEMP.TXT";
const char* const kWork = "JWC_TEMP.$$$";

const std::string* find(const std::map<std::string, std::string>& files, const std::string& name) {
  const auto it = files.find(name);
  return it == files.end() ? nullptr : &it->second;
}

}  // namespace

bool own_work_file(const std::string& name) {
  const std::string prefix = std::string(kWork) + "-";
  return name.size() == prefix.size() + 8 && name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + prefix.size(), name.end(),
                     [](unsigned char ch) { return std::isxdigit(ch) != 0; });
}

std::string broken_promise(const HostFile& host, const std::map<std::string, std::string>& after,
                           int status, int signal, bool killed) {
  if (signal != 0 && !killed) return "ended by signal " + std::to_string(signal);
  // The host never looks under the transit names, so nothing may stay there;
  // only a run killed mid-rename may leave its input there for the next run.
  bool in_transit = false;
  for (const char* transit : {"JWC_x2x2.$$", "JWC_x2x2.$$$"}) {
    const std::string* held = find(after, transit);
    if (!held) continue;
    if (!killed || *held != host.input) return std::string("left ") + transit;
    in_transit = true;
  }
  // Only a run killed on the spot has no chance to remove its own work file.
  for (const auto& [name, bytes] : after) {
    const bool expected = name == kExchange || name == host.name || name == kWork ||
                          name == "JWC_x2x2.$$" || name == "JWC_x2x2.$$$";
    if (!expected && !(killed && own_work_file(name))) return "left " + name;
  }
  const std::string* exchange = find(after, kExchange);
  const std::string* given = find(after, host.name);
  if (exchange && !host.result.empty() && *exchange == host.result) {
    if (!killed && status != 0) return "result in place, but status " + std::to_string(status);
    if (given && given != exchange) return "the host's file is still there beside the result";
    return "";
  }
  if (!killed && status == 0) return "status 0, but the exchange file is not the result";
  if (exchange && *exchange != host.input) {
    return "JWC_TEMP.TXT holds neither the input nor the result (" +
           std::to_string(exchange->size()) + " bytes)";
  }
  if (exchange) return "";  // the input, under the canonical name
  if ((given && *given == host.input) || in_transit) return "";
  return "the host's input is gone";
}

std::string broken_after_next_run(const HostFile& host, const std::string& result_of_result,
                                  const std::map<std::string, std::string>& after_kill, int status,
                                  const std::map<std::string, std::string>& after) {
  if (status != 0) return "the next run ended with status " + std::to_string(status);
  const std::string* killed_exchange = find(after_kill, kExchange);
  const bool first_finished = killed_exchange && *killed_exchange == host.result;
  HostFile second = host;
  second.name = kExchange;
  if (first_finished) second = {kExchange, host.result, result_of_result};
  // A killed run's own work file stays; the next run leaves nothing of its own.
  std::map<std::string, std::string> left = after;
  for (const auto& [name, bytes] : after_kill) {
    if (own_work_file(name)) left.erase(name);
  }
  return broken_promise(second, left, 0, 0, false);
}

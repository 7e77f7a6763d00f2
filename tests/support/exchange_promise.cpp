#include "support/exchange_promise.h"

namespace {

const char* const kExchange = "JWC_TEMP.TXT";

const std::string* find(const std::map<std::string, std::string>& files, const std::string& name) {
  const auto it = files.find(name);
  return it == files.end() ? nullptr : &it->second;
}

}  // namespace

std::string broken_promise(const HostFile& host, const std::map<std::string, std::string>& after,
                           int status, int signal, bool killed) {
  if (signal != 0 && !killed) return "ended by signal " + std::to_string(signal);
  // The host never looks under the transit names, so nothing may stay there.
  for (const char* transit : {"JWC_x2x2.$$", "JWC_x2x2.$$$"}) {
    if (find(after, transit)) return std::string("left ") + transit;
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
  if (given && *given == host.input) return "";
  return "the host's input is gone";
}

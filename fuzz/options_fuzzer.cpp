// libFuzzer target: whole runs of the program on arbitrary option arguments
// (one per line of the input) and the host's usual exchange file.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.h"
#include "support/program.h"

namespace {

const std::string& host_file() {
  static const std::string bytes = fixture("host_round.txt");
  return bytes;
}

// One argument per line; an argument ends at a NUL, as argv's strings do.
std::vector<std::string> arguments(const std::string& input) {
  std::vector<std::string> args;
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line) && args.size() < 64;) {
    args.emplace_back(line.c_str());
  }
  return args;
}

// The trace level the options leave, as users are told: the first digit
// after the last "t" option, 1 to 3, or else 0.
int trace_level(const std::vector<std::string>& args) {
  int level = 0;
  for (const std::string& a : args) {
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) continue;
    if (std::tolower(static_cast<unsigned char>(a[1])) != 't') continue;
    level = a.size() > 2 && a[2] >= '1' && a[2] <= '3' ? a[2] - '0' : 0;
  }
  return level;
}

// The help and version switches: "-", "--" or "/", then "?", "h", "help",
// "v" or "version", in any case.
bool answers_without_running(const std::string& a) {
  const std::size_t marker = a.rfind("--", 0) == 0 ? 2 : (a[0] == '-' || a[0] == '/') ? 1 : 0;
  if (marker == 0) return false;
  std::string word = a.substr(marker);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "?" || word == "h" || word == "help" || word == "v" || word == "version";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& host = host_file();
  require(!host.empty(), "the host's exchange file fixture is missing");
  const std::vector<std::string> args =
      arguments(std::string(reinterpret_cast<const char*>(data), size));
  Files after;
  const int status = run_in_scratch("JWC_TEMP.TXT", host, args, after);
  require(status == 0, "options alone made the run fail");
  const bool asks_help = std::any_of(args.begin(), args.end(), answers_without_running);
  if (asks_help) {
    require(after == Files{{"JWC_TEMP.TXT", host}}, "a help or version switch touched a file");
  } else if (trace_level(args) != 0) {
    require(after.size() == 2 && after["JWC_TEMP.TXT"] == host && after.count("JWC_TEMP.$$$") == 1,
            "a traced run did not keep the host's file and the work file");
  } else {
    require(after.size() == 1 && after.count("JWC_TEMP.TXT") == 1,
            "the result is not alone in the exchange file's place");
    require_result(host, args, after["JWC_TEMP.TXT"]);
  }
  return 0;
}

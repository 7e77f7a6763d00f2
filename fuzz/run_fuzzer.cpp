// libFuzzer target: whole runs of the program on arbitrary exchange-file
// bytes, under both names the host may give the file, in all three shapes,
// with every line element drawn (-a), and with connected ones as one
// stroke (-c).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  struct Config {
    const char* name;
    std::vector<std::string> args;
  };
  static const Config configs[] = {
      {"JWC_TEMP.TXT", {"-m1", "-l3", "-r255"}},
      {"jwc_temp.txt", {"-m2", "-l3", "-s25", "-e5"}},
      {"JWC_TEMP.TXT", {"-m3", "-l3", "-s5", "-e40"}},
      {"JWC_TEMP.TXT", {"-a", "-m2", "-l3", "-s25", "-e5"}},
      {"JWC_TEMP.TXT", {"-c", "-m1", "-l3", "-s25", "-e50"}},
      {"JWC_TEMP.TXT", {"-c", "-m3", "-l3", "-s25", "-e5"}},
  };
  const bool over_limit = reads_counted(input) > 50000;
  for (const Config& c : configs) {
    Files after;
    const int status = run_in_scratch(c.name, input, c.args, after);
    if (over_limit) {
      require(status == 1, "a file over the line limit was not refused");
      require(after == Files{{"JWC_TEMP.TXT", input}, {"JWC_TEMP.$$$", kOverflowRecord}},
              "a refusal did not leave the input and the overflow record");
      continue;
    }
    require(status == 0, "a file within the line limit was not processed");
    require(after.size() == 1 && after.count("JWC_TEMP.TXT") == 1,
            "the result is not alone in the exchange file's place");
    require_result(input, c.args, after["JWC_TEMP.TXT"]);
  }
  return 0;
}

#include "run/lifecycle.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

static bool rename_file(const char* from, const char* to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

// On a case-sensitive file system both names can exist as different files;
// renaming would then overwrite the host's file with the other one.
static bool distinct_canonical_file_exists() {
  std::error_code ec;
  if (!fs::exists(kExchangeFile, ec)) return false;
  return !fs::equivalent(kExchangeFileLower, kExchangeFile, ec);
}

int RenameJWCjwc() {
  if (distinct_canonical_file_exists()) return 1;
  if (!rename_file(kExchangeFileLower, kTransitFile1)) return 1;
  const char* held_at = rename_file(kTransitFile1, kTransitFile2) ? kTransitFile2 : kTransitFile1;
  if (rename_file(held_at, kExchangeFile)) return 0;
  // The host only ever looks under its own name: never leave its data in transit.
  rename_file(held_at, kExchangeFileLower);
  return 1;
}

bool replace_exchange_file() { return rename_file(kWorkFile, kExchangeFile); }

bool close_work_file(std::FILE* fpw) {
  const bool written = std::fflush(fpw) == 0 && !std::ferror(fpw);
  return std::fclose(fpw) == 0 && written;
}

void report_open_failure(const char* name) {
  std::fprintf(stderr, "Cannot open file: %s \n", name);
}

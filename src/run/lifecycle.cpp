#include "run/lifecycle.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace penstroke {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// A virus scanner or indexer may hold a fresh file for a moment; a rename
// then fails with one of these two, and succeeds a little later.
bool passing_lock(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

bool rename_file(const char* from, const char* to, bool replace) {
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  // Growing pauses of about a second in all.
  for (DWORD pause_ms = 15;; pause_ms *= 2) {
    if (MoveFileExA(from, to, flags)) return true;
    if (!passing_lock(GetLastError()) || pause_ms > 500) return false;
    Sleep(pause_ms);
  }
}

bool same_name(const std::string& listed, const char* name) {
  std::size_t i = 0;
  for (; i < listed.size() && name[i] != '\0'; ++i) {
    const auto a = static_cast<unsigned char>(listed[i]);
    const auto b = static_cast<unsigned char>(name[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return i == listed.size() && name[i] == '\0';
}

std::FILE* create_exclusively(const char* name) {
  const int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* fp = _fdopen(fd, "w");
  if (!fp) {
    _close(fd);
    std::remove(name);
  }
  return fp;
}

void copy_permissions(const char*) {}
#else
bool rename_file(const char* from, const char* to, bool) { return std::rename(from, to) == 0; }

bool same_name(const std::string& listed, const char* name) { return listed == name; }

// "x": fails on any existing name, a link (dangling or not) included.
std::FILE* create_exclusively(const char* name) { return std::fopen(name, "wx"); }

// The result keeps the bits the host's file had, as an in-place edit would.
void copy_permissions(const char* to) {
  std::error_code ec;
  const fs::file_status host = fs::status(kExchangeFile, ec);
  if (!ec) fs::permissions(to, host.permissions(), ec);
}
#endif

// The names the folder lists, as listed: never through a look-up that
// ignores case or follows links, so two entries are never one file.
struct Listing {
  bool canonical = false;
  std::string other_case;  // the exchange file under another name, or ""
  std::string transit;     // host's data left in transit by an earlier run, or ""
};

Listing list_folder() {
  Listing l;
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == kExchangeFile) {
      l.canonical = true;
    } else if (same_name(name, kExchangeFileLower)) {
      l.other_case = name;
    } else if (same_name(name, kTransitFile1) || same_name(name, kTransitFile2)) {
      l.transit = name;
    }
  }
  return l;
}

std::string fresh_work_name(std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%08lx", static_cast<unsigned long>(random()));
  return std::string(kWorkFile) + suffix;
}

// One rename where it changes the listed name; some file systems that ignore
// case keep the old case when a rename changes nothing else, and there the
// file goes through a transit name. A failed second step puts it back.
int give_canonical_name(const char* listed) {
  if (!rename_file(listed, kExchangeFile, false)) return 1;
  if (list_folder().canonical) return 0;
  if (!rename_file(listed, kTransitFile1, false)) return 1;
  if (rename_file(kTransitFile1, kExchangeFile, false)) return 0;
  rename_file(kTransitFile1, listed, false);
  return 1;
}

}  // namespace

int RenameJWCjwc() {
  const Listing l = list_folder();
  if (l.canonical) return 1;
  if (!l.other_case.empty()) return give_canonical_name(l.other_case.c_str());
  if (l.transit.empty()) return 1;
  return rename_file(l.transit.c_str(), kExchangeFile, false) ? 0 : 1;
}

bool create_work_file(WorkFile& wf) {
  std::random_device device;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::mt19937 random(device() ^ static_cast<std::uint32_t>(now));
  // A name another run took is simply passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    wf.name = fresh_work_name(random);
    wf.fpw = create_exclusively(wf.name.c_str());
    if (wf.fpw) {
      copy_permissions(wf.name.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool close_work_file(WorkFile& wf) {
  const bool written = std::fflush(wf.fpw) == 0 && !std::ferror(wf.fpw);
  const bool closed = std::fclose(wf.fpw) == 0;
  wf.fpw = nullptr;
  return closed && written;
}

bool publish_work_file(const WorkFile& wf, const char* name) {
  if (rename_file(wf.name.c_str(), name, true)) return true;
  std::remove(wf.name.c_str());
  return false;
}

void discard_work_file(WorkFile& wf) {
  if (wf.fpw) std::fclose(wf.fpw);
  wf.fpw = nullptr;
  std::remove(wf.name.c_str());
}

}  // namespace penstroke

#include "run/platform.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace penstroke {

namespace fs = std::filesystem;

namespace {

// Through the directory's own listing, never a look-up that ignores case or
// follows links, so that two entries are never taken for one file.
std::vector<std::string> list_folder() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

#ifdef _WIN32
OsError last_error() {
  switch (GetLastError()) {
    case ERROR_SUCCESS:
      return OsError::none;
    case ERROR_ACCESS_DENIED:
      return OsError::access_denied;
    case ERROR_SHARING_VIOLATION:
      return OsError::sharing_violation;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return OsError::name_taken;
    default:
      return OsError::other;
  }
}

std::FILE* create_exclusively(const char* name, OsError& error) {
  const int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = errno == EEXIST ? OsError::name_taken : OsError::other;
    return nullptr;
  }
  std::FILE* fp = _fdopen(fd, "w");
  if (!fp) {
    _close(fd);
    DeleteFileA(name);
    error = OsError::other;
  }
  return fp;
}

// The name may stand for something other than a file: only a regular file
// is read.
std::FILE* open_regular(const char* name) {
  std::FILE* fp = std::fopen(name, "r");
  if (!fp) return nullptr;
  struct _stat64 st;
  if (_fstat64(_fileno(fp), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(fp);
    return nullptr;
  }
  return fp;
}

OsError rename_once(const char* from, const char* to, bool replace) {
  return MoveFileExA(from, to, replace ? MOVEFILE_REPLACE_EXISTING : 0) ? OsError::none
                                                                        : last_error();
}

OsError remove_once(const char* name) { return DeleteFileA(name) ? OsError::none : last_error(); }

void copy_permissions(const char*, const char*) {}

void pause(unsigned ms) { Sleep(ms); }

constexpr bool kNamesIgnoreCase = true;
#else
// "x": fails on any existing name, a link (dangling or not) included.
std::FILE* create_exclusively(const char* name, OsError& error) {
  std::FILE* fp = std::fopen(name, "wx");
  if (!fp) error = errno == EEXIST ? OsError::name_taken : OsError::other;
  return fp;
}

// Opened without waiting, as a FIFO would keep a plain open waiting for a
// writer; only then is the entry known to be a regular file.
std::FILE* open_regular(const char* name) {
  const int fd = open(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* fp = fdopen(fd, "r");
  if (!fp) close(fd);
  return fp;
}

// A POSIX rename always replaces; the lifecycle asks for none only where
// the listing shows the target free.
OsError rename_once(const char* from, const char* to, bool) {
  return std::rename(from, to) == 0 ? OsError::none : OsError::other;
}

OsError remove_once(const char* name) {
  return std::remove(name) == 0 ? OsError::none : OsError::other;
}

// The result keeps the bits the host's file had, as an in-place edit would.
void copy_permissions(const char* from, const char* to) {
  std::error_code ec;
  const fs::file_status host = fs::status(from, ec);
  if (!ec) fs::permissions(to, host.permissions(), ec);
}

void pause(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr bool kNamesIgnoreCase = false;
#endif

}  // namespace

const Platform& native_platform() {
  static const Platform native = {
      kNamesIgnoreCase, create_exclusively, open_regular,     rename_once,
      remove_once,      list_folder,        copy_permissions, pause};
  return native;
}

#ifdef _WIN32
bool has_console_of_its_own() {
  // Two entries are enough to tell: this run alone, or others too.
  DWORD attached[2];
  return GetConsoleProcessList(attached, 2) == 1;
}

namespace {

UINT console_code_page() {
  const UINT code_page = GetConsoleOutputCP();
  // Wine knows no code page for a console it runs without a window; Windows
  // gives a new console the OEM one.
  return code_page == 0 ? GetOEMCP() : code_page;
}

}  // namespace

bool console_reads_japanese() { return console_code_page() == 932; }

void put_in_console_code_page(const char* text, std::FILE* out) {
  const UINT code_page = console_code_page();
  const int wide_length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), wide_length);
  const int length =
      WideCharToMultiByte(code_page, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.c_str(), -1, converted.data(), length, nullptr, nullptr);
  std::fputs(converted.c_str(), out);
}
#else
bool has_console_of_its_own() { return false; }

bool console_reads_japanese() { return false; }

void put_in_console_code_page(const char* text, std::FILE* out) { std::fputs(text, out); }
#endif

}  // namespace penstroke

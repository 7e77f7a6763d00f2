#include "run/console.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace penstroke {

#ifdef _WIN32
bool has_console_of_its_own() {
  // Two entries are enough to tell: this run alone, or others too.
  DWORD attached[2];
  return GetConsoleProcessList(attached, 2) == 1;
}

void put_in_console_code_page(const char* text, std::FILE* out) {
  UINT code_page = GetConsoleOutputCP();
  // Wine knows no code page for a console it runs without a window; Windows
  // gives a new console the OEM one.
  if (code_page == 0) code_page = GetOEMCP();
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

void put_in_console_code_page(const char* text, std::FILE* out) { std::fputs(text, out); }
#endif

}  // namespace penstroke

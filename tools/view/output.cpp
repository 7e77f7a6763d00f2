/*
 * Writes the text to a neighbouring ".tmp" file and renames that onto the target once every byte
 * is written and the stream is closed.
 */
#include "output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool write_whole_file(const std::string& path, const std::string& text, std::string& error) {
  const std::string temporary = path + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) {
    error = "cannot create " + temporary;
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Closing flushes the buffer and can fail by itself; it also happens after a short write, before
  // the removal below.
  const bool closed = std::fclose(out) == 0;
  std::error_code ec;
  if (written && closed) std::filesystem::rename(temporary, path, ec);
  if (!written || !closed || ec) {
    std::filesystem::remove(temporary, ec);
    error = "cannot write " + path;
    return false;
  }
  return true;
}

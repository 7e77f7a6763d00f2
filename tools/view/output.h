#pragma once

#include <string>

// Puts `text` into the file `path` in one step: written beside it first and
// renamed over it, so that a failed run leaves no half-written picture and
// an older file stays as it was. False, with `error` set, on failure.
bool write_whole_file(const std::string& path, const std::string& text, std::string& error);

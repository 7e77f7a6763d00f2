#pragma once

#include <cstddef>
#include <string>

// An independent account of what a run does with an exchange file, written
// from the record kinds users are told about rather than from the scan.

// What the scan copies from `input`, in order: comments, every "l" record,
// "pn", "cn" and "cc" whole (a missing last line end added); "bz" alone.
// A byte-order mark at the start of `input` counts for nothing here and in
// reads_counted.
std::string copied_records(const std::string& input);

// The number of reads of 254 characters the host's size limit counts.
std::size_t reads_counted(const std::string& input);

// `n` copies of `line`, one after another.
std::string repeated(unsigned n, const std::string& line);

#pragma once

#include <array>
#include <cstddef>
#include <string>

// An independent account of what a run does with an exchange file, written
// from the record kinds users are told about rather than from the scan.

// What the scan copies from `input`, in order: comments, every "l" record,
// "pn", "cn" and "cc" whole (a missing last line end added); "bz" alone.
// A byte-order mark at the start of `input` counts for nothing here and in
// reads_counted.
std::string copied_records(const std::string& input);

// How -a and -c take a line element record (" x1 y1 x2 y2"): kept where it
// stands when its four numbers do not all parse, one is not finite or past
// 10^15 in size, the shape (Mode) is not 1 to 3, or its two points are the
// same; for -a (not `chains`)
// with round tips (Mode 2 and above), too short when twice either radius is
// at least its length, and kept too; else a line to stroke. `numbers`
// receives what parsed.
enum class LineFate { stroke, kept, too_short };
LineFate line_fate(const std::string& record, bool chains, int Mode, double r0, double r1,
                   std::array<double, 4>& numbers);

// What the scan puts first with -a or -c: every record but the host's "h"
// records and the line elements to stroke, "bz" as "bz" alone, each whole (a
// missing last line end added).
std::string selection_head(const std::string& input, bool chains, int Mode, double r0, double r1);

// The number of reads of 254 characters the host's size limit counts.
std::size_t reads_counted(const std::string& input);

// `n` copies of `line`, one after another.
std::string repeated(unsigned n, const std::string& line);

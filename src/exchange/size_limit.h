#pragma once

#include <cstddef>

#include "exchange/record_sink.h"

namespace penstroke {

// The host's size limit: it reads its files 254 characters at a time and
// passes at most 50000 such reads.
constexpr std::size_t kReadLength = 254;
constexpr unsigned kMaxLines = 50000;

// A line so long that it alone is over the limit is refused unread.
constexpr std::size_t kMaxLineLength = (kMaxLines + 1) * kReadLength;

// The number of reads that a line of `length` characters (line end
// included) takes.
inline std::size_t pieces_of(std::size_t length) {
  return (length + kReadLength - 1) / kReadLength;
}

inline bool over_limit(std::size_t reads) { return reads > kMaxLines; }

// The record that replaces the whole result of a file over the limit; the
// host shows it as its "too much data" message.
void write_overflow_record(RecordSink& fpw);

}  // namespace penstroke

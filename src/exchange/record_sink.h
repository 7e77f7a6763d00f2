#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace penstroke {

// The work file's bytes on their way out: every record, copied or written,
// is assembled in a buffer of the program's own and handed to the file in
// large writes, rather than through a stdio call per record. The file keeps
// its own mode (on Windows a text stream that writes "\n" as CR LF).
struct RecordSink {
  std::FILE* file;
  std::unique_ptr<char[]> buf;
  std::size_t used = 0;  // bytes of `buf` not yet handed to the file
  // A write to the file fell short; what came after it is dropped, so the
  // file holds exactly what was written before the failure.
  bool failed = false;
};

// The buffer's size: one write to the file for every 256 KiB of records. In
// writes of 64 KiB the system's share of a run of many strokes was half as
// much again as cp's on the same bytes; from 256 KiB on it is cp's.
constexpr std::size_t kSinkBuffer = 256 * 1024;

// Takes over the buffering of `file`, which must not have been written yet.
RecordSink make_record_sink(std::FILE* file);

// Hands every buffered byte to the file; false once any write fell short.
// The file's own buffer and errors remain its owner's to flush and check.
bool flush_records(RecordSink& s);

// Appends `bytes`, of any length.
void put_bytes(RecordSink& s, std::string_view bytes);

// Appends a record of the host's as it was read; a last line without its
// line end gets one, or it would swallow the record written next.
inline void put_record(RecordSink& s, std::string_view record) {
  put_bytes(s, record);
  if (record.back() != '\n') put_bytes(s, "\n");
}

// Room for `n` more bytes (at most kSinkBuffer) at the end of the buffer,
// to be filled and then claimed by `commit` with the end of what was
// filled. A writer reserves room for its longest record once.
inline char* room(RecordSink& s, std::size_t n) {
  if (kSinkBuffer - s.used < n) flush_records(s);
  return s.buf.get() + s.used;
}

inline void commit(RecordSink& s, const char* end) {
  s.used = static_cast<std::size_t>(end - s.buf.get());
}

}  // namespace penstroke

#include "exchange/record_sink.h"

#include <cstring>

namespace penstroke {

RecordSink make_record_sink(std::FILE* file) {
  // The sink is the file's buffer: each of its writes goes to the system as
  // it is, not again through stdio's buffer in pieces of stdio's choosing.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return RecordSink{file, std::unique_ptr<char[]>(new char[kSinkBuffer])};
}

namespace {

void write_through(RecordSink& s, const char* bytes, std::size_t n) {
  if (s.failed || n == 0) return;
  if (std::fwrite(bytes, 1, n, s.file) != n) s.failed = true;
}

}  // namespace

bool flush_records(RecordSink& s) {
  write_through(s, s.buf.get(), s.used);
  s.used = 0;
  return !s.failed;
}

void put_bytes(RecordSink& s, std::string_view bytes) {
  if (bytes.size() <= kSinkBuffer - s.used) {
    std::memcpy(s.buf.get() + s.used, bytes.data(), bytes.size());
    s.used += bytes.size();
    return;
  }
  // A copied record longer than the buffer goes straight to the file.
  flush_records(s);
  if (bytes.size() < kSinkBuffer) {
    put_bytes(s, bytes);
  } else {
    write_through(s, bytes.data(), bytes.size());
  }
}

}  // namespace penstroke

#include "exchange/record_sink.h"

#include <algorithm>
#include <cstring>

namespace penstroke {

namespace {

// The sink is the file's buffer: each of its writes goes to the system as
// it is, not again through stdio's buffer in pieces of stdio's choosing.
std::FILE* unbuffered(std::FILE* file) {
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

std::unique_ptr<char[]> new_buffer() { return std::unique_ptr<char[]>(new char[kSinkBuffer]); }

// True when the sink has its file, asking the opener for it the first time.
bool has_file(RecordSink& s) {
  if (!s.file && !s.failed) {
    std::FILE* opened = s.opener.open ? s.opener.open(s.opener.context) : nullptr;
    if (opened) {
      s.file = unbuffered(opened);
    } else {
      s.failed = s.unopened = true;
    }
  }
  return s.file != nullptr;
}

void write_through(RecordSink& s, const char* bytes, std::size_t n) {
  if (s.failed || n == 0 || !has_file(s)) return;
  if (std::fwrite(bytes, 1, n, s.file) != n) s.failed = true;
}

}  // namespace

RecordSink make_record_sink(std::FILE* file) {
  RecordSink s;
  s.file = unbuffered(file);
  s.buf = new_buffer();
  return s;
}

RecordSink make_held_sink(FileOpener opener) {
  RecordSink s;
  s.opener = opener;
  s.buf = new_buffer();
  s.holding = true;
  return s;
}

void release_records(RecordSink& s) { s.holding = false; }

bool flush_records(RecordSink& s) {
  // Even a sink with nothing to hand over gets its file: the result is one.
  has_file(s);
  for (HeldBlock& block : s.held) {
    write_through(s, block.bytes.get(), block.used);
    block.bytes.reset();
  }
  s.held.clear();
  write_through(s, s.buf.get(), s.used);
  s.used = 0;
  return !s.failed;
}

void make_room(RecordSink& s) {
  if (!s.holding) {
    flush_records(s);
    return;
  }
  s.held.push_back(HeldBlock{std::move(s.buf), s.used});
  s.buf = new_buffer();
  s.used = 0;
}

void put_bytes(RecordSink& s, std::string_view bytes) {
  if (bytes.size() <= kSinkBuffer - s.used) {
    std::memcpy(s.buf.get() + s.used, bytes.data(), bytes.size());
    s.used += bytes.size();
    return;
  }
  if (s.holding) {
    // Held bytes are only bytes: a record may span two buffers.
    while (!bytes.empty()) {
      if (s.used == kSinkBuffer) make_room(s);
      const std::size_t n = std::min(bytes.size(), kSinkBuffer - s.used);
      std::memcpy(s.buf.get() + s.used, bytes.data(), n);
      s.used += n;
      bytes.remove_prefix(n);
    }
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

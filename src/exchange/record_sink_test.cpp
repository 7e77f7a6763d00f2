#include "exchange/record_sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/captured_records.h"

namespace penstroke {

namespace {

// Records of every size, from a few bytes to more than the buffer, keep
// their bytes and their order across the buffer's writes.
TEST(RecordSink, BytesArriveWholeAndInOrder) {
  std::string expected;
  const std::string written = captured_records([&](RecordSink& s) {
    for (int i = 0; i < 3000; ++i) {
      const std::string record = std::to_string(i) + std::string(i % 97, 'x') + "\n";
      put_bytes(s, record);
      expected += record;
      // A record assembled in place, as the writers do.
      char* p = room(s, 64);
      *p++ = 'p';
      *p++ = static_cast<char>('0' + i % 10);
      *p++ = '\n';
      commit(s, p);
      expected += "p" + std::to_string(i % 10) + "\n";
      if (i % 1000 == 999) {
        const std::string longer(2 * kSinkBuffer + i, static_cast<char>('a' + i % 26));
        put_bytes(s, longer);
        expected += longer;
      }
    }
  });
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

// A file that takes no write: the sink says so, and goes on taking records.
TEST(RecordSink, AFailedWriteIsReported) {
  const std::string name = testing::TempDir() + "record_sink_read_only";
  std::FILE* made = std::fopen(name.c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  std::FILE* f = std::fopen(name.c_str(), "r");
  ASSERT_NE(f, nullptr);
  RecordSink s = make_record_sink(f);
  put_bytes(s, "# \n");
  EXPECT_FALSE(s.failed);  // nothing handed to the file yet
  EXPECT_FALSE(flush_records(s));
  put_bytes(s, std::string(3 * kSinkBuffer, 'x'));
  EXPECT_FALSE(flush_records(s));
  EXPECT_TRUE(s.failed);
  std::fclose(f);
  std::remove(name.c_str());
}

// The file a held sink asks for, and how often and when it was asked.
struct Opened {
  std::FILE* file = nullptr;
  int times = 0;
  bool refuse = false;  // gives no file, as a folder that takes none
};

std::FILE* open_counted(void* context) {
  auto& o = *static_cast<Opened*>(context);
  ++o.times;
  return o.refuse ? nullptr : o.file;
}

std::string read_back(std::FILE* f) {
  std::rewind(f);
  std::string bytes;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  return bytes;
}

// Held, records of any length stay in memory however many buffers they
// fill; released, the file is asked for once, when a full buffer or the
// last flush needs it, and gets every byte in order.
TEST(RecordSink, AHeldSinkAsksForItsFileOnlyOnceItHandsBytesOver) {
  Opened o;
  o.file = std::tmpfile();
  ASSERT_NE(o.file, nullptr);
  RecordSink s = make_held_sink({open_counted, &o});
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string record = std::to_string(i) + std::string(i % 97, 'h') + "\n";
    put_bytes(s, record);
    expected += record;
    char* p = room(s, 64);
    *p++ = 'q';
    *p++ = '\n';
    commit(s, p);
    expected += "q\n";
  }
  const std::string longer(2 * kSinkBuffer + 5, 'L');
  put_bytes(s, longer);
  expected += longer;
  EXPECT_EQ(o.times, 0);
  EXPECT_GE(s.held.size(), 2u);
  release_records(s);
  // What is left of the buffer takes the next records without a file.
  put_bytes(s, "# \n");
  expected += "# \n";
  EXPECT_EQ(o.times, 0);
  for (int i = 0; i < 40000; ++i) {
    char* p = room(s, 64);
    p += std::snprintf(p, 64, "sl %d\n", i);
    commit(s, p);
    expected += "sl " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(o.times, 1);  // the buffer filled, twice, once it was released
  EXPECT_TRUE(s.held.empty());
  EXPECT_TRUE(flush_records(s));
  EXPECT_EQ(o.times, 1);
  const std::string written = read_back(o.file);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  std::fclose(o.file);
}

// A result with little after the scan gets its file at the last flush, and
// a sink whose file cannot be had says so, having written nowhere.
TEST(RecordSink, TheLastFlushMakesTheFileAndARefusalIsReported) {
  for (const bool refuse : {false, true}) {
    Opened o;
    o.refuse = refuse;
    o.file = std::tmpfile();
    RecordSink s = make_held_sink({open_counted, &o});
    put_bytes(s, "# \n");
    release_records(s);
    EXPECT_EQ(o.times, 0);
    EXPECT_EQ(flush_records(s), !refuse);
    EXPECT_EQ(o.times, 1);
    EXPECT_EQ(s.unopened, refuse);
    EXPECT_EQ(read_back(o.file), refuse ? "" : "# \n");
    std::fclose(o.file);
  }
}

}  // namespace

}  // namespace penstroke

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

}  // namespace

}  // namespace penstroke

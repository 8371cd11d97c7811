// The memory cache on its own: what it takes in, how reads and seeks end at the file's end.
#include "files/CacheSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A source with one current file of given bytes; `limit` caps what one Read returns.
class CBytesSource : public CFileSource {
 public:
  explicit CBytesSource(std::string bytes, uint32_t limit = UINT32_MAX)
      : m_bytes(std::move(bytes)), m_limit(limit) {}
  bool Open(const char*, uint8_t) override { return true; }
  void Close() override {}
  // Does not go back to the first byte, so the bytes of one object can be read through only once.
  bool OpenFile(const char*) override { return true; }
  std::unique_ptr<CFile> OpenFileHandle(const char*) override { return nullptr; }
  void CloseFile() override {}
  uint32_t GetSize() override { return static_cast<uint32_t>(m_bytes.size()); }
  void Seek(uint32_t) override {}
  uint32_t Read(void* buffer, uint32_t count) override {
    // The smallest of three bounds wins: with limit 4, a request for all of "abcdef" gives 4 bytes
    // while GetSize still says 6.
    count = std::min({count, m_limit, GetSize() - m_pos});
    std::memcpy(buffer, m_bytes.data() + m_pos, count);
    m_pos += count;
    return count;
  }

 private:
  std::string m_bytes;
  uint32_t m_limit;
  uint32_t m_pos = 0;
};

TEST(CacheSource, TakesOnlyWholeFilesAndOnlyWithCapacity) {
  CCacheSource cache;
  ASSERT_TRUE(cache.Open(nullptr, 0));
  CBytesSource whole("abcdef");
  // The refusal must come before any byte is read: the same source is added again below and could
  // not give its six bytes a second time.
  EXPECT_FALSE(cache.AddFile("a", &whole));  // capacity 0
  cache.SetCacheCapacity(2);
  CBytesSource cut("abcdef", 4);
  // Four bytes arrive where GetSize promised six, so nothing is stored and the name stays unknown.
  EXPECT_FALSE(cache.AddFile("cut", &cut));
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_FALSE(cache.OpenFile("cut"));
  ASSERT_TRUE(cache.AddFile("a", &whole));
  EXPECT_EQ(cache.GetSize(), 6u);  // the added file is current
  CBytesSource empty("");
  ASSERT_TRUE(cache.AddFile("empty", &empty));
  ASSERT_TRUE(cache.OpenFile("EMPTY"));
  // An empty file still has a data pointer, which sets it apart from having no current file.
  EXPECT_NE(cache.GetData(), nullptr);
  EXPECT_EQ(cache.GetSize(), 0u);
  cache.Close();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(cache.GetData(), nullptr);
}

TEST(CacheSource, SeekAndReadStopAtTheEnd) {
  CCacheSource cache;
  cache.SetCacheCapacity(3);
  CBytesSource file(std::string(800, 'x'));
  ASSERT_TRUE(cache.AddFile("MASK.BIN", &file));
  ASSERT_TRUE(cache.OpenFile("mask.bin"));
  char buf[16];
  // Ten of the 800 bytes are left, so a request for 16 gives 10.
  cache.Seek(790);
  EXPECT_EQ(cache.Read(buf, sizeof buf), 10u);
  ASSERT_TRUE(cache.OpenFile("mask.bin"));  // opening starts the file again
  cache.Seek(1024);
  EXPECT_EQ(cache.Read(buf, sizeof buf), 0u);
  // Adds to a position already at the end and stays there. Counted from the start, it would find
  // bytes to read.
  cache.Seek(5);
  EXPECT_EQ(cache.Read(buf, sizeof buf), 0u);
  cache.CloseFile();
  EXPECT_EQ(cache.Read(buf, sizeof buf), 0u);
  EXPECT_EQ(cache.GetSize(), 0u);
}

TEST(CacheSource, LongNamesAreKeptWhole) {
  // Names that agree in their first 63 characters are still different files.
  const std::string stem(63, 'n');
  CCacheSource cache;
  cache.SetCacheCapacity(3);
  CBytesSource one("one"), two("two");
  ASSERT_TRUE(cache.AddFile((stem + "1").c_str(), &one));
  EXPECT_FALSE(cache.OpenFile(stem.c_str()));
  // Asked before the second file is added: a comparison of 63 characters would wrongly find the
  // first one.
  EXPECT_FALSE(cache.OpenFile((stem + "2").c_str()));
  ASSERT_TRUE(cache.AddFile((stem + "2").c_str(), &two));
  ASSERT_TRUE(cache.OpenFile((stem + "1").c_str()));
  // Zeroed and one byte longer than the read, so the text is terminated for EXPECT_STREQ.
  char buf[4] = {};
  EXPECT_EQ(cache.Read(buf, 3), 3u);
  EXPECT_STREQ(buf, "one");
}

TEST(CacheSource, NamesFoldAsciiButNotShiftJisTrailBytes) {
  CCacheSource cache;
  cache.SetCacheCapacity(3);
  CBytesSource a("a");
  ASSERT_TRUE(cache.AddFile("\x83\x41.WAV", &a));  // ア.WAV
  EXPECT_TRUE(cache.OpenFile("\x83\x41.wav"));
  // The trail bytes 0x41 and 0x61 have the codes of 'A' and 'a'. Folding byte by byte would make
  // these two names equal.
  EXPECT_FALSE(cache.OpenFile("\x83\x61.wav"));  // another character
}

}  // namespace

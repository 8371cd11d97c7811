// The name helpers every source and several readers use.
#include <gtest/gtest.h>

#include <cstring>

#include "files/FileSource.h"

namespace {

TEST(FileNames, ExtensionsAndBaseNames) {
  EXPECT_TRUE(HasExtension("BG01.PXQ"));
  EXPECT_FALSE(HasExtension("BG01"));
  EXPECT_FALSE(HasExtension(std::string(260, 'a').append(".x").c_str()));  // beyond 260
  EXPECT_FALSE(HasExtension(nullptr));

  // dst starts as 13 '#'; a terminator is written only when the copy ends at '.' or the end.
  using namespace std::string_literals;
  struct Case {
    const char* src;
    uint32_t n;
    std::string expected;
  } cases[] = {
      {"BG01.PXQ", 12, "BG01\0########"s},     {"NAME", 12, "NAME\0########"s},
      {"ABCDEFGH.PXQ", 12, "ABCDEFGH\0####"s}, {"ABCDEFGHIJKLM", 12, "ABCDEFGHIJKL#"s},
      {".X", 12, "\0############"s},           {"LONGNAME", 4, "LONG#########"s},
  };
  for (const Case& c : cases) {
    char dst[13];
    std::memset(dst, '#', sizeof dst);
    CopyBaseName(dst, c.src, c.n);
    EXPECT_EQ(std::string(dst, sizeof dst), c.expected) << c.src;
  }
}

TEST(FileNames, DefaultExtensionOnlyWhenThereIsNone) {
  char path[12] = "MASK";
  AppendDefaultExtension(path, sizeof path, ".bin");
  EXPECT_STREQ(path, "MASK.bin");
  AppendDefaultExtension(path, sizeof path, ".pxq");
  EXPECT_STREQ(path, "MASK.bin");
  char full[8] = "ABCDE";
  AppendDefaultExtension(full, sizeof full, ".pxq");  // would not fit
  EXPECT_STREQ(full, "ABCDE");
  std::string s = "VOICE01";
  AppendDefaultExtension(s, ".ogg");
  EXPECT_EQ(s, "VOICE01.ogg");
}

}  // namespace

// The checked-in fuzz seeds (made with qvpic) are the pictures they claim to be; the damaged
// ones are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/ImageDecoder.h"

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SeedPictures, DecodeAsTheirKind) {
  const std::filesystem::path corpus = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus";
  CImageDecoder decoder;
  int count = 0;
  for (const char* kind : {"pxq", "png", "pxm"}) {
    for (const auto& entry : std::filesystem::directory_iterator(corpus / kind)) {
      std::vector<uint8_t> data = ReadFile(entry.path());
      std::string name = entry.path().filename().string();
      // Refused on purpose: the palette picture and the damaged files.
      bool palette = name == "pal.png" || name.rfind("damaged-", 0) == 0;
      std::unique_ptr<CDibSurface> s = std::string(kind) == "pxq"   ? decoder.DecodePxq(data.data(), data.size())
                                       : std::string(kind) == "png" ? DecodePng(data.data(), data.size())
                                                                    : decoder.LoadTaggedImage(data.data(), data.size());
      EXPECT_EQ(s != nullptr, !palette) << name;
      ++count;
    }
  }
  EXPECT_GT(count, 0);
}

}  // namespace

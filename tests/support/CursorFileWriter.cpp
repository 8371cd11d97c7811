/*
 * Assembles cursor and icon images byte by byte in strings. The two still-image makers take a
 * bitmap header from Header, append the colour rows and then the mask rows, and pass the result to
 * Wrap, which puts a directory with one entry in front. MakeAnimatedCursor instead nests a
 * finished file as a chunk in a RIFF container. Multi-byte numbers go through Put16 and Put32, low
 * byte first, whatever the host's byte order.
 */
#include "tests/support/CursorFileWriter.h"

namespace {
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

std::string Wrap(const std::string& dib, int width, int height, int hotX, int hotY, int type, int bpp) {
  std::string s;
  Put16(s, 0);
  Put16(s, static_cast<uint32_t>(type));
  Put16(s, 1);
  // The directory has one byte per dimension, so 256 is stored as 0; the bitmap header inside dib
  // keeps the full value.
  s.push_back(static_cast<char>(width & 0xFF));
  s.push_back(static_cast<char>(height & 0xFF));
  s.push_back(0);
  s.push_back(0);
  Put16(s, type == 2 ? static_cast<uint32_t>(hotX) : 1);
  Put16(s, type == 2 ? static_cast<uint32_t>(hotY) : static_cast<uint32_t>(bpp));
  Put32(s, static_cast<uint32_t>(dib.size()));
  // The bitmap starts right after the 6-byte file header and the single 16-byte entry.
  Put32(s, 22);
  return s + dib;
}

std::string Header(int width, int height, int bpp, int colours) {
  std::string h;
  Put32(h, 40);
  Put32(h, static_cast<uint32_t>(width));
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel image says
  // 64.
  Put32(h, static_cast<uint32_t>(height * 2));
  Put16(h, 1);
  Put16(h, static_cast<uint32_t>(bpp));
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, static_cast<uint32_t>(colours));
  Put32(h, 0);
  return h;
}
}  // namespace

std::string MakeCursorFile(int width, int height, uint32_t argb, int hotX, int hotY, int type) {
  std::string dib = Header(width, height, 32, 0);
  for (int i = 0; i < width * height; ++i) Put32(dib, argb);
  // Mask rows have one bit per pixel, padded to 4 bytes: width 32 gives 4, width 33 gives 8.
  int andStride = ((width + 31) / 32) * 4;
  dib.append(static_cast<size_t>(andStride) * height, '\0');
  return Wrap(dib, width, height, hotX, hotY, type, 32);
}

std::string MakeMonoCursorFile(int width, int height, uint8_t colourBits, uint8_t maskBits) {
  std::string dib = Header(width, height, 1, 2);
  Put32(dib, 0x00000000);  // black
  Put32(dib, 0x00FFFFFF);  // white
  int stride = ((width + 31) / 32) * 4;
  for (int y = 0; y < height; ++y)
    for (int b = 0; b < stride; ++b) dib.push_back(static_cast<char>(colourBits));
  for (int y = 0; y < height; ++y)
    for (int b = 0; b < stride; ++b) dib.push_back(static_cast<char>(maskBits));
  return Wrap(dib, width, height, 0, 0, 2, 1);
}

std::string MakeAnimatedCursor(const std::string& frame) {
  std::string icon = "icon";
  Put32(icon, static_cast<uint32_t>(frame.size()));
  icon += frame;
  // Chunks start at even offsets. The pad byte stays out of the chunk's own size but counts in the
  // LIST size below.
  if (frame.size() & 1) icon.push_back('\0');
  std::string anih = "anih";
  Put32(anih, 36);
  anih.append(36, '\0');
  std::string list = "LIST";
  Put32(list, static_cast<uint32_t>(4 + icon.size()));
  list += "fram" + icon;
  std::string body = "ACON" + anih + list;
  std::string riff = "RIFF";
  Put32(riff, static_cast<uint32_t>(body.size()));
  return riff + body;
}

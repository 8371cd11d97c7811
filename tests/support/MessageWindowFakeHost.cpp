/*
 * Gives the window solid-colour pictures that a test registers by name, and picks lines out of the
 * call log by prefix.
 */
#include "tests/support/MessageWindowFakeHost.h"

void CFakeMessageWindowHost::AddPicture(const std::string& name, int32_t width, int32_t height,
                                        uint8_t r, uint8_t g, uint8_t b) {
  // Adding a name again replaces its earlier picture.
  m_pictures[name] = {width, height, r, g, b};
}

std::vector<std::string> CFakeMessageWindowHost::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : m_calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

std::unique_ptr<CDibSurface> CFakeMessageWindowHost::LoadSurface(const char* name, bool quiet) {
  // Logged before the lookup, so a request for an unknown picture still shows in the log.
  Log(std::string("LoadSurface ") + name + (quiet ? " quiet" : ""));
  auto it = m_pictures.find(name);
  if (it == m_pictures.end()) return nullptr;
  auto s = std::make_unique<CDibSurface>();
  if (!s->Create32Bit(it->second.width, it->second.height) ||
      !s->AllocAlpha(it->second.width, it->second.height, false))
    return nullptr;
  s->Fill(it->second.r, it->second.g, it->second.b, 255);
  return s;
}

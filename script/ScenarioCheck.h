// The scenario-file check: a file whose last 16 bytes carry our signature is descrambled in
// place before it is loaded; any other file passes unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "script/ScenarioKey.h"

class CScenarioCheck {
 public:
  explicit CScenarioCheck(const ScenarioKeyMaterial& material = GetScenarioKeyMaterial());
  virtual ~CScenarioCheck();

  // 0 refuses the file; any other value accepts it (a signed file has then been descrambled in
  // place, its trailer left at the end).
  uint32_t Check(const char* name, uint8_t* buffer, uint32_t size);
  // True when the last 16 bytes are the signature trailer.
  bool IsSigned(const uint8_t* buffer, uint32_t size) const;
  // Writer side: scrambles the whole file and appends the trailer. False when the key material
  // fails its integrity test.
  bool Sign(std::vector<uint8_t>& file);

 private:
  bool PrepareKey();
  void ApplyKeyStream(uint8_t* data, uint32_t size) const;
  void MakeBlock(uint32_t number, std::vector<uint8_t>& block) const;

  const ScenarioKeyMaterial& m_material;
  bool m_prepared = false;
  bool m_keyGood = false;
  uint8_t m_key[kScenarioKeySize] = {};
  uint32_t m_blockLength = 0;
};

extern CScenarioCheck g_scenarioCheck;

uint32_t CheckScenarioFile(const char* name, uint8_t* buffer, uint32_t size);

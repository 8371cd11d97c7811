// The scenario signing scheme's constants: trailer signature, key tables, alphabet and the
// integrity value of the tables. Only the scenario check and the signing tool read them.
#pragma once

#include <cstdint>

constexpr uint32_t kScenarioSignatureSize = 16;
constexpr uint32_t kScenarioKeySize = 32;
constexpr uint32_t kScenarioAlphabetSize = 36;

struct ScenarioKeyMaterial {
  const uint8_t* signature;  // kScenarioSignatureSize bytes, compared after the byte transform
  const uint8_t* tableA;     // kScenarioKeySize bytes
  const uint8_t* tableB;     // kScenarioKeySize bytes
  const char* alphabet;      // kScenarioAlphabetSize characters
  uint32_t tablesCheck;      // integrity value of the tables and the alphabet
  uint8_t trailerXor;
};

const ScenarioKeyMaterial& GetScenarioKeyMaterial();

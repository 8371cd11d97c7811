// The question the main window asks at start-up when sound is missing or limited, built from
// CAudioSystem::Init's result: the text (Shift-JIS) and its caption.
#pragma once

#include <cstdint>
#include <string>

// Empty when the state (low four bits) needs no question. Otherwise the Yes/No text: the
// warning for the state, put through "%s ( CODE = %d:%x )" with the manager result (high
// four bits) and the low 16 bits of `code`.
std::string FormatAudioInitWarning(uint8_t status, uint32_t code);

// "警告", in Shift-JIS.
const char* AudioWarningCaption();

/*
 * Turns the status byte of the sound start-up into a Shift-JIS question, or into an empty string
 * when its state calls for none.
 */
#include "sound/AudioWarnings.h"

#include <cstdio>

#include "platform/ShiftJis.h"
#include "sound/AudioSystem.h"

std::string FormatAudioInitWarning(uint8_t status, uint32_t code) {
  const char* text = nullptr;
  switch (status & 0x0F) {
    case kAudioStateNoAdpcm:
      text = SjisText(
          "この環境ではADPCM形式のファイルが使用できないため、音声、効果音が再生できない場合があり"
          "ます。続行しますか？");
      break;
    case kAudioStateNoSound:
      text = SjisText(
          "この環境ではDirectSoundの使用ができないため、音声、効果音が再生できません。続行しますか"
          "？");
      break;
    default:
      return {};
  }
  char tail[48];
  // Status 0x31 with code 0x12345 appends " ( CODE = 3:2345 )".
  std::snprintf(tail, sizeof tail, " ( CODE = %d:%x )", status >> 4, code & 0xFFFF);
  return std::string(text) + tail;
}

const char* AudioWarningCaption() { return SjisText("警告"); }

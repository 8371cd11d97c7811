// The start-up questions about missing sound.
#include "sound/AudioWarnings.h"

#include <gtest/gtest.h>

#include "platform/ShiftJis.h"

// Checks that state 0 gives no text, that 0x01 and 0x12 ask different questions with the high hex
// digit before the colon, and that 0x12345 shows only its low 16 bits, 2345.
TEST(AudioWarnings, EachStateGetsItsTextAndCode) {
  EXPECT_EQ(FormatAudioInitWarning(0x00, 0), "");
  EXPECT_EQ(SjisToUtf8(FormatAudioInitWarning(0x01, 0x12345)),
            "この環境ではADPCM形式のファイルが使用できないため、音声、効果音が再生できない場合が"
            "あります。続行しますか？ ( CODE = 0:2345 )");
  EXPECT_EQ(
      SjisToUtf8(FormatAudioInitWarning(0x12, 0)),
      "この環境ではDirectSoundの使用ができないため、音声、効果音が再生できません。続行しますか"
      "？ ( CODE = 1:0 )");
  EXPECT_EQ(SjisToUtf8(AudioWarningCaption()), "警告");
}

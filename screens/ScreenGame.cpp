#include "screens/ScreenGame.h"

namespace {

class CNoScreenGame final : public CScreenGame {
 public:
  void SetSaveLoadAllowed(uint8_t, uint8_t) override {}
  const char* GetImageName() override { return ""; }
  ScreenAppSettings GetAppSettings() override { return {}; }
  void StoreAppSettings(const ScreenAppSettings&) override {}
  void SetFullScreen(uint8_t) override {}
  ScreenGameOptions GetGameOptions() override { return {}; }
  void StoreGameOptions(const ScreenGameOptions&) override {}
  bool GetTextDelayFlag() override { return false; }
  void SetTextDelay(int32_t) override {}
  void SetVariable(int32_t, int32_t) override {}
  bool IsSkippingAll() override { return false; }
  uint8_t GetModeBits() override { return 0; }
  void SendCommand(uint32_t) override {}
  bool IsShiftDown() override { return false; }
  void LayoutLog() override {}
  int32_t GetLogPageCount() override { return 0; }
  // The buffer is emptied so the caller reads a terminated empty string; a null or zero-sized
  // buffer is left alone.
  void GetLogPageVoice(int32_t, char* out, size_t outSize) override {
    if (out && outSize) out[0] = 0;
  }
  bool GetLogPageCharacter(int32_t, uint8_t&) override { return false; }
  bool GetLoopFlag(int32_t) override { return false; }
  void SuspendLoopingChannel(int32_t) override {}
  void ResumeLoopingChannel(int32_t) override {}
  void StopChannel(int32_t) override {}
};

}  // namespace

// Built on the first call and shared by all callers, which is harmless because the object holds no
// state.
CScreenGame& CScreenGame::None() {
  static CNoScreenGame none;
  return none;
}

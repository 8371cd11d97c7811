// What the display opcodes drive: the VRAM slots, transitions and fades of the display and the
// few main-window states they touch.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptDisplay stands in
// while there is no display (handlers never test for null); app/MainWndScriptDisplay binds it
// to the main window's display; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/SurfaceTypes.h"

// The operands of one transition call, as the display takes them.
struct ScriptTransition {
  int32_t source = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t dx = 0, dy = 0;
  int32_t duration = 0;  // unscaled: the display scales it and shortens it while skipping
  int32_t p9 = 0, p10 = 0, p11 = 0, p12 = 0;
  int32_t effect = 0;
};

class CScriptDisplay {
 public:
  virtual ~CScriptDisplay() = default;

  virtual bool SetupVram(int32_t slot, int32_t width, int32_t height) = 0;
  virtual void ShowVram(int32_t slot, int32_t x, int32_t y) = 0;
  virtual void HideDisplay() = 0;
  virtual int32_t GetShownSlot() = 0;
  virtual void FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) = 0;
  // The timed colour fade of the whole picture (slot < 0: to the colour, else from the colour
  // to the slot). It runs to its end before it returns.
  virtual void FadeColor(int32_t duration, int32_t slot, uint8_t r, uint8_t g, uint8_t b) = 0;
  // `name` is Shift-JIS as the script gives it. False when the picture could not be loaded.
  virtual bool LoadImageToVram(int32_t slot, const std::string& name) = 0;
  virtual void CopyVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                        int32_t dx, int32_t dy) = 0;
  virtual void CopyVramTransparent(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t dest, int32_t dx, int32_t dy) = 0;
  virtual void BlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                         int32_t dx, int32_t dy, int32_t alpha) = 0;
  virtual void AlphaBlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t dest, int32_t dx, int32_t dy, int32_t opacity) = 0;
  // Runs to its end on the calling thread.
  virtual void Transition(const ScriptTransition& t) = 0;
  virtual void FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t invert) = 0;
  virtual void SetTextSize(int32_t height) = 0;
  virtual void SetTextStyle(int32_t bold, int32_t italic) = 0;
  virtual void DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream,
                              int32_t length) = 0;
  virtual void RuleTransition(int32_t mode, int32_t slot, int32_t duration, int32_t reverse,
                              int32_t secondDuration, const std::string& maskName) = 0;
  virtual void StretchVram(int32_t mode, int32_t source, const SurfaceRect& sourceRect,
                           int32_t dest, const SurfaceRect& destRect) = 0;
  // True when the animation started; it then ends the running instruction itself.
  virtual bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit,
                              const SurfaceRect& box, SurfacePoint start, SurfacePoint end,
                              int32_t duration) = 0;
  virtual bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration) = 0;
  virtual bool SaveSlotExists(int32_t saveSlot) = 0;
  virtual void LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y) = 0;
  // Rebuilds the slots from a VRAM log block that came with a loaded game.
  virtual void RestoreVramLog(const uint8_t* block, size_t length) = 0;
  // The picture named in saved games; empty clears it.
  virtual void SetImageName(const std::string& name) = 0;

  // Op 85 with its flag: the timed fade of the shown picture to the colour while the music
  // fades out over the same time. True when it started: the running instruction then ends once
  // both are over; false leaves the ending to the caller.
  virtual bool StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g, uint8_t b) = 0;
  // Ops 94 and 95: the transition with the music fading in (94, `track` > 0 for CD audio,
  // `loop` as the op's loop flag) or out (95); returns once both are over.
  virtual void TransitionWithMedia(const ScriptTransition& t, bool fadeIn, bool loop,
                                   int32_t track) = 0;
};

// The display seam while there is no display: every operation does nothing; setting up a slot
// and loading a picture count as done, and no animation starts.
class CNoScriptDisplay : public CScriptDisplay {
 public:
  bool SetupVram(int32_t slot, int32_t width, int32_t height) override;
  void ShowVram(int32_t slot, int32_t x, int32_t y) override;
  void HideDisplay() override;
  int32_t GetShownSlot() override;
  void FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) override;
  void FadeColor(int32_t duration, int32_t slot, uint8_t r, uint8_t g, uint8_t b) override;
  bool LoadImageToVram(int32_t slot, const std::string& name) override;
  void CopyVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                int32_t dx, int32_t dy) override;
  void CopyVramTransparent(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                           int32_t dx, int32_t dy) override;
  void BlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                 int32_t dx, int32_t dy, int32_t alpha) override;
  void AlphaBlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                      int32_t dx, int32_t dy, int32_t opacity) override;
  void Transition(const ScriptTransition& t) override;
  void FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t invert) override;
  void SetTextSize(int32_t height) override;
  void SetTextStyle(int32_t bold, int32_t italic) override;
  void DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream,
                      int32_t length) override;
  void RuleTransition(int32_t mode, int32_t slot, int32_t duration, int32_t reverse,
                      int32_t secondDuration, const std::string& maskName) override;
  void StretchVram(int32_t mode, int32_t source, const SurfaceRect& sourceRect, int32_t dest,
                   const SurfaceRect& destRect) override;
  bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit, const SurfaceRect& box,
                      SurfacePoint start, SurfacePoint end, int32_t duration) override;
  bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration) override;
  bool SaveSlotExists(int32_t saveSlot) override;
  void LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y) override;
  void RestoreVramLog(const uint8_t* block, size_t length) override;
  void SetImageName(const std::string& name) override;
  bool StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g, uint8_t b) override;
  void TransitionWithMedia(const ScriptTransition& t, bool fadeIn, bool loop,
                           int32_t track) override;
};

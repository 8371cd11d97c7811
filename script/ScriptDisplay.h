// What the display opcodes drive: the VRAM slots, transitions and fades of the display, the
// frame-movie player and the few main-window states they touch. The program's implementation
// forwards to g_mainWnd's display; tests record the calls. Every operation of an absent part
// does nothing.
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
  virtual ~CScriptDisplay();

  virtual bool SetupVram(int32_t slot, int32_t width, int32_t height);
  virtual void ShowVram(int32_t slot, int32_t x, int32_t y);
  virtual void HideDisplay();
  virtual int32_t GetShownSlot();
  virtual void FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b);
  // The timed colour fade of the whole picture (slot < 0: to the colour, else from the colour
  // to the slot). It runs to its end before it returns.
  virtual void FadeColor(int32_t duration, int32_t slot, uint8_t r, uint8_t g, uint8_t b);
  // `name` is Shift-JIS as the script gives it. False when the picture could not be loaded.
  virtual bool LoadImageToVram(int32_t slot, const std::string& name);
  virtual void CopyVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                        int32_t dx, int32_t dy);
  virtual void CopyVramTransparent(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t dest, int32_t dx, int32_t dy);
  virtual void BlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                         int32_t dx, int32_t dy, int32_t alpha);
  virtual void AlphaBlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t dest, int32_t dx, int32_t dy, int32_t opacity);
  // Runs to its end on the calling thread.
  virtual void Transition(const ScriptTransition& t);
  virtual void FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t invert);
  virtual void SetTextSize(int32_t height);
  virtual void SetTextStyle(int32_t bold, int32_t italic);
  virtual void DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream,
                              int32_t length);
  virtual void RuleTransition(int32_t mode, int32_t slot, int32_t duration, int32_t reverse,
                              int32_t secondDuration, const std::string& maskName);
  virtual void StretchVram(int32_t mode, int32_t source, const SurfaceRect& sourceRect,
                           int32_t dest, const SurfaceRect& destRect);
  // True when the animation started; it then ends the running instruction itself.
  virtual bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit,
                              const SurfaceRect& box, SurfacePoint start, SurfacePoint end,
                              int32_t duration);
  virtual bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration);
  virtual bool SaveSlotExists(int32_t saveSlot);
  virtual void LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y);
  // Rebuilds the slots from a VRAM log block that came with a loaded game.
  virtual void RestoreVramLog(const uint8_t* block, size_t length);
  // The picture named in saved games; empty clears it.
  virtual void SetImageName(const std::string& name);

  // The frame-movie player.
  virtual void StartMovie(int32_t selector);
  virtual void DrawMovieFinalFrame();
  virtual void LoadMovie(const std::string& name);
  virtual void ReleaseMovie();

  // Op 85 with its flag: the timed fade of the shown picture to the colour while the music
  // fades out over the same time. True when it started: the running instruction then ends once
  // both are over; false leaves the ending to the caller.
  virtual bool StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g, uint8_t b);
  // Music stopped at once (as op 115) and the CD stopped.
  virtual void StopMediaNow();
  // Ops 94 and 95: the transition with the music fading in (94, `track` > 0 for CD audio,
  // `loop` as the op's loop flag) or out (95); returns once both are over.
  virtual void TransitionWithMedia(const ScriptTransition& t, bool fadeIn, bool loop,
                                   int32_t track);
};

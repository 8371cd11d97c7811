// The engine's own frame movies (".Rvm"): 800x600 pictures, run-length coded key frames and
// delta frames over an earlier picture, played by a small command program on a 1/24 s time
// base that also sounds effect channels and jumps, conditionally on a selector from the script.
// Two frame slots hold the shown picture and the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/FrameMoviePlayer.h"
#include "sound/MovieHost.h"

class CDibSurface;
class CDisplay;

// Layout of a movie file, little-endian.
namespace rvm {
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint32_t kPixels = 480000;
constexpr uint32_t kCommandBase = 16;       // command i at 16 + 8 i
constexpr uint32_t kCommandCount = 1022;    // commands 0..1021
constexpr uint32_t kFrameTableBase = 8192;  // frame entry n at 8192 + 16 n
constexpr uint32_t kFrameEntrySize = 16;
// The smallest file: the commands and the entries of frames 0, 1 and 2.
constexpr uint32_t kMinFileSize = kFrameTableBase + 3 * kFrameEntrySize;  // 8240
// Commands one step runs at most before it gives the rest to the next step.
constexpr uint32_t kMaxCommandsPerStep = 4096;

enum MovieOp : uint32_t {
  kOpSelect = 1,  // decode frame <arg> into the back slot
  kOpFlip = 2,    // show the back slot once the shown one has stayed its time; stays arg + 1 ticks
  kOpEnd = 3,     // stop; 0 also finishes the movie
  kOpSound = 4,   // play effect channel arg mod 32, looping from 64 on
  kOpJump = 5,
  kOpJumpIfSelector1 = 6,  // 6..14: jump when the selector is at least op - 5
  kOpJumpIfSelector9 = 14,
};
}  // namespace rvm

// Frame decoders over a 32-bit surface of width x height pixels (0x00RRGGBB), reading only
// [data, end). False when the data ends before every pixel is had; the surface is then partly
// written, so callers decode into a spare surface.
bool DecodeRleFrame(CDibSurface& destination, const uint8_t* data, const uint8_t* end,
                    int32_t width, int32_t height);
bool DecodeDeltaFrame(CDibSurface& destination, const uint8_t* data, const uint8_t* end,
                      int32_t width, int32_t height);

class CMoviePlayer : public CFrameMoviePlayer {
 public:
  // The display receives the final frames and its window the repaints; both stay the caller's
  // and must outlive the player. Null for either: none.
  CMoviePlayer(CDisplay* display, CMovieHost* host);
  ~CMoviePlayer() override;
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // --- what the display and the script see ---
  bool Load(const char* name) override;
  // When loaded and not finished: starts running (noting the time) unless it runs; the selector
  // is stored in any case.
  void Start(uint32_t selector) override;
  bool Step(uint32_t now) override;
  void DrawFinalFrame() override;
  void Close() override { Release(); }
  void Stop() override;
  bool IsPlaying() override { return m_loaded && m_running; }
  const CDibSurface* GetShownFrame(SurfacePoint& at) override;

  void Release();
  // Reads the named file whole from the image archive, then as LoadImage. False (and empty)
  // when it cannot be had.
  bool LoadFile(const char* name);
  // Takes a whole movie file: frames 1 and 2 go into the two slots and command 1 is next. False
  // (and empty) when the file is shorter than rvm::kMinFileSize or the slots cannot be made.
  bool LoadImage(std::vector<uint8_t> file);

  // Decodes frame n into the back slot unless it holds it already. False when the frame is
  // damaged: the slot then keeps its picture and the frame number it had.
  bool SelectFrame(uint32_t frame);
  // Shows the back slot; false when it is not ready.
  bool Flip();

  // State, for the frame loop and tests.
  bool IsLoaded() const { return m_loaded != 0; }
  bool IsFinished() const { return m_finished != 0; }
  bool IsRunning() const { return m_running != 0; }
  uint32_t GetCommandIndex() const { return m_commandIndex; }
  uint32_t GetShownSlot() const { return m_shownSlot; }
  uint32_t GetBackSlot() const { return m_backSlot; }
  uint64_t GetWaitMs() const { return m_waitMs; }
  const CDibSurface* GetSlotSurface(uint32_t slot) const;
  uint32_t GetSlotFrame(uint32_t slot) const { return m_slots[slot & 1].frame; }

 private:
  struct FrameSlot {
    uint8_t ready = 0;
    uint32_t frame = 0;
    std::unique_ptr<CDibSurface> surface;
  };

  // The frame's data from the file, or false when its entry or its offset lies outside.
  bool GetFrameData(uint32_t frame, const uint8_t*& data, bool& delta) const;
  bool DecodeFrame(FrameSlot& slot, uint32_t frame);
  void RunSound(uint32_t argument);
  // The end command: stops, finishing when told; the last shown frame goes to the shown slot.
  void EndMovie(bool finish);
  void CopyShownToDisplay();
  void RepaintMovieRect();

  CNoMovieHost m_noHost;
  CDisplay* m_display;
  CMovieHost* m_host;  // never null
  FrameSlot m_slots[2];
  // Frames decode here first, so that a damaged one leaves its slot as it was.
  std::unique_ptr<CDibSurface> m_spare;
  std::vector<uint8_t> m_file;
  uint8_t m_loaded = 0;
  uint8_t m_finished = 0;
  uint8_t m_running = 0;
  uint32_t m_commandIndex = 0;
  uint32_t m_backSlot = 0;
  uint32_t m_selector = 0;
  uint32_t m_lastFlipTime = 0;
  uint64_t m_waitMs = 0;  // (ticks + 1) x 1000 / 24 can pass 32 bits
  uint32_t m_decodeMs = 0;
  int32_t m_x = 0;
  int32_t m_y = 0;
  uint32_t m_shownSlot = 0;
};

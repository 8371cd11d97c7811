/*
 * Plays a movie from a file held whole in memory, driven by a table of commands that works like a
 * small program. Loading decodes the first two frames into two slots; Start sets the movie
 * running, and the owner then calls Step repeatedly. Step runs commands that decode a frame into
 * the back slot, flip it to the front when its time has come, play sounds, jump or end. Frames are
 * decoded into a spare surface and swapped in only when complete, so a damaged frame never spoils
 * a slot.
 */
#include "sound/MoviePlayer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "files/ArchiveSet.h"
#include "graphics/DibSurface.h"
#include "graphics/Display.h"
#include "platform/ByteOrder.h"
#include "sound/SoundManager.h"

namespace {

// A count: one byte below 0x80; otherwise 15 bits over two bytes, where 0x7fff means a u32
// follows. False when the bytes run out.
bool ReadCount(const uint8_t*& p, const uint8_t* end, uint32_t& count) {
  if (p >= end) return false;
  uint32_t b = *p++;
  if (b < 0x80) {
    count = b;
    return true;
  }
  if (p >= end) return false;
  // The bytes 0x81 0x05 give (1 << 8) | 5 = 261.
  uint32_t v = ((b & 0x7f) << 8) | *p++;
  if (v != 0x7fff) {
    count = v;
    return true;
  }
  if (end - p < 4) return false;
  count = ReadLe32(p);
  p += 4;
  return true;
}

inline void StorePixel(uint8_t* at, uint32_t pixel) { std::memcpy(at, &pixel, 4); }

// The run-length pixel stream: literal B, G, R pixels; a literal equal to the pixel before it is
// followed by a count, and the pixel repeats count - 2 more times. A run left over when a copy
// ends carries over to the next.
class CRlePixels {
 public:
  CRlePixels(const uint8_t* p, const uint8_t* end) : m_p(p), m_end(end) {}

  // Writes n pixels to out (4 bytes each); false when the stream ends first.
  bool Take(uint8_t* out, uint32_t n) {
    while (n > 0) {
      // What is left of a run goes out before new bytes are read, as much of it as this call asks
      // for.
      if (m_pending > 0) {
        uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(m_pending, n));
        for (uint32_t i = 0; i < k; ++i) StorePixel(out + 4 * size_t{i}, m_prev);
        out += 4 * size_t{k};
        n -= k;
        m_pending -= k;
        continue;
      }
      if (m_end - m_p < 3) return false;
      uint32_t pixel = m_p[0] | (uint32_t{m_p[1]} << 8) | (uint32_t{m_p[2]} << 16);
      m_p += 3;
      StorePixel(out, pixel);
      out += 4;
      --n;
      // Pixel P, P again and a count of 5 make five pixels: two are written as literals and three
      // stay pending. m_prev remains P after the run, so one more literal P would again be
      // followed by a count.
      if (pixel == m_prev) {
        uint32_t count = 0;
        if (!ReadCount(m_p, m_end, count)) return false;
        m_pending = count > 2 ? count - 2 : 0;
      }
      m_prev = pixel;
    }
    return true;
  }

 private:
  const uint8_t* m_p;
  const uint8_t* m_end;
  uint32_t m_prev = 0xffffffffu;  // no pixel has this value: the first is never compared
  uint64_t m_pending = 0;
};

// A stride of exactly four bytes per pixel means rows follow each other without gaps. The decoders
// rely on this to write the picture as one run of width x height pixels.
bool IsWholeSurface(const CDibSurface& s, int32_t width, int32_t height) {
  return s.GetDepth() == 32 && s.GetBits() && s.GetWidth() == width && s.GetHeight() == height &&
         s.GetStride() == width * 4 && width > 0 && height > 0;
}

std::unique_ptr<CDibSurface> MakeFrameSurface() {
  auto s = std::make_unique<CDibSurface>();
  if (!s->Create32Bit(rvm::kWidth, rvm::kHeight)) return nullptr;
  s->Fill(0, 0, 0, 0);
  return s;
}

}  // namespace

// False can leave the destination partly written, which is why the player decodes into its spare
// surface.
bool DecodeRleFrame(CDibSurface& destination, const uint8_t* data, const uint8_t* end,
                    int32_t width, int32_t height) {
  if (!data || data > end || !IsWholeSurface(destination, width, height)) return false;
  CRlePixels pixels(data, end);
  return pixels.Take(destination.GetBits(), static_cast<uint32_t>(width) * uint32_t(height));
}

bool DecodeDeltaFrame(CDibSurface& destination, const uint8_t* data, const uint8_t* end,
                      int32_t width, int32_t height) {
  if (!data || data > end || end - data < 4 || !IsWholeSurface(destination, width, height))
    return false;
  // The data begins with the distance from its own start to the pixel stream; the counts lie from
  // byte 4 on. The two streams are read side by side.
  uint32_t streamOffset = ReadLe32(data);
  if (streamOffset > static_cast<size_t>(end - data)) return false;
  CRlePixels pixels(data + streamOffset, end);
  const uint8_t* control = data + 4;
  uint8_t* bits = destination.GetBits();
  uint32_t total = static_cast<uint32_t>(width) * uint32_t(height);
  uint32_t done = 0;
  // Counts alternate between pixels to copy and pixels to leave as they are, beginning with a
  // copy. The counts 0, 10, 5 copy nothing, keep ten pixels and then write five.
  bool copy = true;
  while (done < total) {
    uint32_t count = 0;
    if (!ReadCount(control, end, count)) return false;
    // A count beyond the end of the picture is cut to the pixels left, so nothing is written
    // outside the surface.
    uint32_t k = std::min(count, total - done);
    if (copy && !pixels.Take(bits + 4 * size_t{done}, k)) return false;
    done += k;
    copy = !copy;
  }
  return true;
}

CMoviePlayer::CMoviePlayer(CDisplay* display, CMovieHost* host)
    : m_display(display), m_host(host ? host : &m_noHost) {
  Release();
}

CMoviePlayer::~CMoviePlayer() { Release(); }

void CMoviePlayer::Release() {
  for (FrameSlot& slot : m_slots) slot = FrameSlot{};
  m_spare.reset();
  // Swapping with an empty vector gives the file's memory back, where clear would keep it
  // reserved.
  std::vector<uint8_t>().swap(m_file);
  m_loaded = m_finished = m_running = 0;
  m_commandIndex = m_backSlot = m_selector = m_lastFlipTime = 0;
  m_waitMs = 0;
  m_decodeMs = 0;
  m_x = m_y = 0;
  m_shownSlot = 0;
}

bool CMoviePlayer::Load(const char* name) {
  if (m_loaded) Release();
  return LoadFile(name);
}

bool CMoviePlayer::LoadFile(const char* name) {
  Release();
  CArchiveSetBase* archive = m_host->GetImageArchive();
  if (!archive || !name) return false;
  std::unique_ptr<CFile> file = archive->OpenFileHandle(name);
  if (!file) return false;
  uint32_t size = archive->GetSize();
  // Anything shorter cannot hold the command table and the first frames' entries.
  if (size < rvm::kMinFileSize) return false;
  std::vector<uint8_t> bytes;
  try {
    // The size comes from the archive, so one too large for memory fails the load and does not end
    // the program.
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (file->Read(bytes.data(), size) != size) return false;
  file.reset();
  return LoadImage(std::move(bytes));
}

bool CMoviePlayer::LoadImage(std::vector<uint8_t> file) {
  Release();
  if (file.size() < rvm::kMinFileSize || file.size() > UINT32_MAX) return false;
  for (FrameSlot& slot : m_slots) {
    slot.surface = MakeFrameSurface();
    if (!slot.surface) {
      Release();
      return false;
    }
  }
  m_spare = MakeFrameSurface();
  if (!m_spare) {
    Release();
    return false;
  }
  // GetFrameData reads from m_file, so the file must be in place before the first frames are
  // decoded.
  m_file = std::move(file);
  // Frames 1 and 2 are key frames; a damaged one leaves its slot black.
  for (uint32_t i = 0; i < 2; ++i) {
    const uint8_t* data = nullptr;
    bool delta = false;
    if (GetFrameData(i + 1, data, delta) &&
        DecodeRleFrame(*m_spare, data, m_file.data() + m_file.size(), rvm::kWidth, rvm::kHeight)) {
      // The slot takes the decoded picture and its black surface becomes the new spare.
      std::swap(m_slots[i].surface, m_spare);
      m_slots[i].frame = i + 1;
    }
    // The slot counts as ready even when decoding failed, because Flip would otherwise refuse it.
    m_slots[i].ready = 1;
  }
  m_loaded = 1;
  m_finished = 0;
  m_running = 0;
  // The program starts at entry 1; entry 0 runs only when a jump leads there.
  m_commandIndex = 1;
  m_backSlot = m_selector = m_lastFlipTime = 0;
  m_waitMs = 0;
  m_decodeMs = 0;
  m_shownSlot = 0;
  return true;
}

bool CMoviePlayer::GetFrameData(uint32_t frame, const uint8_t*& data, bool& delta) const {
  // The sum is made in 64 bits, so a huge frame number from a command cannot wrap round to a valid
  // entry.
  uint64_t entry = rvm::kFrameTableBase + uint64_t{frame} * rvm::kFrameEntrySize;
  if (entry + rvm::kFrameEntrySize > m_file.size()) return false;
  const uint8_t* e = m_file.data() + entry;
  delta = ReadLe32(e + 4) != 0;
  uint32_t offset = frame < 1 ? 0 : ReadLe32(e + 8);
  // This proves only that the data's first byte is in the file; the decoders check the rest
  // against the end of the file.
  if (offset >= m_file.size()) return false;
  data = m_file.data() + offset;
  return true;
}

bool CMoviePlayer::DecodeFrame(FrameSlot& slot, uint32_t frame) {
  const uint8_t* data = nullptr;
  bool delta = false;
  if (!slot.surface || !m_spare || !GetFrameData(frame, data, delta)) return false;
  const uint8_t* end = m_file.data() + m_file.size();
  bool ok;
  if (delta) {
    // A delta frame changes the picture the slot holds.
    std::memcpy(m_spare->GetBits(), slot.surface->GetBits(),
                size_t{rvm::kPixels} * 4);
    ok = DecodeDeltaFrame(*m_spare, data, end, rvm::kWidth, rvm::kHeight);
  } else {
    ok = DecodeRleFrame(*m_spare, data, end, rvm::kWidth, rvm::kHeight);
  }
  // After a failure the slot still has its old picture. The spare may hold half a frame, but the
  // next decode overwrites it: a delta begins with a copy and a key frame sets every pixel.
  if (ok) std::swap(slot.surface, m_spare);
  return ok;
}

bool CMoviePlayer::SelectFrame(uint32_t frame) {
  if (!m_loaded) return false;
  FrameSlot& slot = m_slots[m_backSlot];
  // The slots take turns at each flip, so a delta builds on the picture shown two flips before:
  // with frames 1 and 2 loaded and shown in turn, frame 3 is decoded over frame 1.
  if (slot.frame == frame) return true;
  // The decode's time is taken off the next frame's wait.
  uint32_t start = m_host->GetDecodeClock();
  bool decoded = DecodeFrame(slot, frame);
  m_decodeMs = m_host->GetDecodeClock() - start;
  if (!decoded) return false;
  slot.frame = frame;
  slot.ready = 1;
  return true;
}

bool CMoviePlayer::Flip() {
  if (!m_loaded || !m_slots[m_backSlot].ready) return false;
  // The shown slot changes before the repaint, so GetShownFrame already gives the new picture if
  // it is asked during it.
  m_shownSlot = m_backSlot;
  RepaintMovieRect();
  m_backSlot ^= 1;
  return true;
}

void CMoviePlayer::Start(uint32_t selector) {
  if (!m_loaded || m_finished) return;
  // A call while the movie runs changes only the selector and leaves the timing of the current
  // frame alone.
  if (!m_running) {
    m_running = 1;
    m_lastFlipTime = m_host->GetGameTime();
  }
  m_selector = selector;
}

// True means that a frame was flipped. One call runs commands until a flip succeeds, a flip has to
// wait, the movie ends or the command limit is reached.
bool CMoviePlayer::Step(uint32_t now) {
  if (!m_loaded || !m_running) return false;
  for (uint32_t run = 0; run < rvm::kMaxCommandsPerStep; ++run) {
    if (m_commandIndex >= rvm::kCommandCount) {
      // A jump out of the table ends the movie.
      EndMovie(true);
      return false;
    }
    uint32_t index = m_commandIndex++;
    const uint8_t* command = m_file.data() + rvm::kCommandBase + 8 * size_t{index};
    uint32_t op = ReadLe32(command);
    uint32_t argument = ReadLe32(command + 4);
    switch (op) {
      case rvm::kOpSelect:
        // Selecting a frame the slot already holds decodes nothing, so the time of an earlier
        // decode must not be taken off the wait.
        m_decodeMs = 0;
        SelectFrame(argument);
        break;
      case rvm::kOpFlip: {
        if (uint64_t{now - m_lastFlipTime} < m_waitMs || !Flip()) {
          // The flip was too early or had no ready slot. Setting the index back makes the next
          // Step try this same command again.
          m_commandIndex = index;
          return false;
        }
        m_lastFlipTime = now;
        // The argument counts extra 24ths of a second: 0 gives 41 ms and 1 gives 83 ms. If the
        // next frame takes 15 ms to decode, that time has already passed within the wait.
        uint64_t wait = (uint64_t{argument} + 1) * 1000 / 24;
        // m_decodeMs is the time spent on the frame just shown: 15 ms of decoding cuts a wait of
        // 41 ms to 26, and a decode longer than the wait makes it 0.
        m_waitMs = m_decodeMs < wait ? wait - m_decodeMs : 0;
        m_decodeMs = 0;
        return true;
      }
      case rvm::kOpEnd:
        // Only argument 0 marks the movie finished. With another value a later Start goes on at
        // the command after this one.
        EndMovie(argument == 0);
        return false;
      case rvm::kOpSound:
        RunSound(argument);
        break;
      case rvm::kOpJump:
        // The target is not checked here; the test at the top of the loop catches one outside the
        // table.
        m_commandIndex = argument;
        break;
      default:
        // The jump is taken for every selector from op - 5 upwards: where that is 3, selectors 3
        // and 4 jump and 2 goes on to the next command. Unknown commands are skipped.
        if (op >= rvm::kOpJumpIfSelector1 && op <= rvm::kOpJumpIfSelector9 &&
            m_selector >= op - 5)
          m_commandIndex = argument;
        break;
    }
  }
  // A program that loops without showing a frame gives the game its turn.
  return false;
}

void CMoviePlayer::RunSound(uint32_t argument) {
  // Argument 70 means channel 6, looping; argument 35 means channel 3, played once.
  int channel = static_cast<int>(argument % 32);
  uint8_t loop = argument >= 64 ? 1 : 0;
  // The script's state is set before the check for sound, so it changes even when nothing can be
  // heard.
  m_host->SetScriptChannelState(channel, loop ? 2 : 4);
  CSoundManager* sound = m_host->GetSoundManager();
  if (!sound || !m_host->AreEffectsEnabled()) return;
  sound->SetChannelVolume(channel, m_host->GetEffectLevel());
  sound->Play(channel, loop, 0);
  m_host->ClearAwaitedChannel();
}

void CMoviePlayer::EndMovie(bool finish) {
  if (finish) m_finished = 1;
  m_running = 0;
  // Flipping leaves the picture in its slot, so it has to be copied into the display's own surface
  // to remain after the movie.
  CopyShownToDisplay();
  // Presentation goes back to the shown slot, which now holds the same picture.
  RepaintMovieRect();
}

void CMoviePlayer::CopyShownToDisplay() {
  CDibSurface* target = m_display ? m_display->GetShownSurface() : nullptr;
  const CDibSurface* frame = m_slots[m_shownSlot].surface.get();
  if (!target || !frame) return;
  target->Blit({m_x, m_y}, *frame, {0, 0, rvm::kWidth, rvm::kHeight});
}

void CMoviePlayer::RepaintMovieRect() {
  if (!m_display) return;
  m_display->GetWindow().RepaintNow({m_x, m_y, m_x + rvm::kWidth, m_y + rvm::kHeight});
}

void CMoviePlayer::DrawFinalFrame() {
  if (!m_loaded || m_finished) return;
  // m_finished stays 0, so Start can still take the movie up again at its next command.
  m_running = 0;
  CDibSurface* target = m_display ? m_display->GetShownSurface() : nullptr;
  const CDibSurface* frame = m_slots[m_shownSlot].surface.get();
  if (target && frame) target->Blit({0, 0}, *frame, {0, 0, rvm::kWidth, rvm::kHeight});
  if (m_display) m_display->GetWindow().RepaintNow({0, 0, rvm::kWidth, rvm::kHeight});
}

void CMoviePlayer::Stop() {
  // The last frame must be drawn before Release, which destroys the slot surfaces.
  if (m_running) DrawFinalFrame();
  Release();
}

// The surface still belongs to its slot and is gone after Release. When null is returned, at is
// left unchanged.
const CDibSurface* CMoviePlayer::GetShownFrame(SurfacePoint& at) {
  if (!IsPlaying()) return nullptr;
  at = {m_x, m_y};
  return m_slots[m_shownSlot].surface.get();
}

const CDibSurface* CMoviePlayer::GetSlotSurface(uint32_t slot) const {
  // The mask keeps the index inside the two slots: 2 means slot 0 and 3 means slot 1.
  return m_slots[slot & 1].surface.get();
}

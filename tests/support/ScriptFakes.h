// Recording fakes of the script engine's family services, and the memory host that serves them.
// Every fake writes its calls as "Name(arg,arg,...)" into one log shared by all of them, so a test
// sees the order of calls across families; answers are plain fields a test sets.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/ScriptHost.h"
#include "tools/lib/QsxMemoryHost.h"

// Holds calls as finished text, so an argument's later change or destruction can't alter what was
// recorded. The fakes keep a reference to one such log instead of a log each, which is what
// preserves the order between families.
class CScriptCallLog {
 public:
  // Formats any list of streamable arguments: Log("ShowVram", 2, 10, 20) stores
  // "ShowVram(2,10,20)". Callers cast uint8_t to int, since it would print as a character; a bool
  // prints as 1 or 0. A const char* is streamed as text and must not be null.
  template <typename... A>
  void Log(const char* name, A... args) {
    std::ostringstream s;
    s << name << '(';
    // Starts empty and becomes a comma after the first argument, so no comma leads the list. The
    // fold over the comma operator runs left to right, which keeps the argument order. With no
    // arguments the fold expands to nothing and `sep` goes unread, hence the attribute.
    [[maybe_unused]] const char* sep = "";
    ((s << sep << args, sep = ","), ...);
    s << ')';
    m_calls.push_back(s.str());
  }
  // The calls joined by single spaces.
  std::string Calls() const;
  // How often `call` (e.g. "ClearCursorOverride()") was recorded.
  int Count(const std::string& call) const;
  // Drops the recorded calls only. Answers set on the fakes, and state such as the playing
  // channels, stay as they are.
  void Clear() { m_calls.clear(); }

  // One entry per call, oldest first. It is public, so a test can also look at a single entry by
  // index.
  std::vector<std::string> m_calls;
};

// Draws nothing and keeps no picture state: each request becomes a log entry, and those that
// return a result answer from the fields below. A test therefore checks what the script asked for,
// not what would be seen.
class CRecordingScriptDisplay final : public CScriptDisplay {
 public:
  explicit CRecordingScriptDisplay(CScriptCallLog& log) : m_log(log) {}

  bool SetupVram(int32_t slot, int32_t width, int32_t height) override;
  void ShowVram(int32_t slot, int32_t x, int32_t y) override;
  void HideDisplay() override;
  // A query, so it is not recorded. ShowVram does not update the answer; a test that needs another
  // slot sets `m_shownSlot` itself.
  int32_t GetShownSlot() override { return m_shownSlot; }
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
  void LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y) override;
  void RestoreVramLog(const uint8_t* block, size_t length) override;
  void SetImageName(const std::string& name) override;
  bool StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g, uint8_t b) override;
  void TransitionWithMedia(const ScriptTransition& t, bool fadeIn, bool loop,
                           int32_t track) override;

  // The answer of SetupVram, whatever slot or size is asked for.
  bool m_setupResult = true;
  // The answer of LoadImageToVram for every name; no file is looked up.
  bool m_loadResult = true;
  // Off by default, unlike the other answers here, so both animations report that they did not
  // start unless a test turns this on.
  bool m_animationStarts = false;  // scroll box and quake
  // The answer of StartScreenFadeWithMedia, kept apart from `m_animationStarts` so that a test can
  // set the two differently.
  bool m_mediaFadeStarts = true;
  int32_t m_shownSlot = 5;

 private:
  // A reference, so the log must outlive the fake; CScriptTestHost ensures this by declaring its
  // log first.
  CScriptCallLog& m_log;
};

// None of these requests returns anything, so this fake has no answers to set and the log is its
// whole effect.
class CRecordingScriptMovie final : public CScriptMovie {
 public:
  explicit CRecordingScriptMovie(CScriptCallLog& log) : m_log(log) {}
  void StartMovie(int32_t selector) override { m_log.Log("StartMovie", selector); }
  void DrawMovieFinalFrame() override { m_log.Log("DrawMovieFinalFrame"); }
  void LoadMovie(const std::string& name) override { m_log.Log("LoadMovie", name); }
  void ReleaseMovie() override { m_log.Log("ReleaseMovie"); }

 private:
  CScriptCallLog& m_log;
};

// Plays what it is told when m_plays, opens what m_openable holds (by path).
class CRecordingScriptAviMovie final : public CScriptAviMovie {
 public:
  explicit CRecordingScriptAviMovie(CScriptCallLog& log) : m_log(log) {}
  // A query, answered from the field without a log entry.
  bool HasPlayer() override { return m_hasPlayer; }
  // A folder with a dot of its own, as the default ".\\" is.
  std::string GetDataFolder() override { return "./data/"; }
  void SetVideoRect(int32_t x, int32_t y, int32_t w, int32_t h) override {
    m_log.Log("SetVideoRect", x, y, w, h);
  }
  // Succeeds only for a path that is in `m_openable` character for character, folder included. The
  // attempt is logged either way, so a test can see which paths were tried and in what order. The
  // log uses the name "OpenAvi", which keeps it distinct from other families' calls.
  bool Open(const std::string& path) override {
    m_log.Log("OpenAvi", path);
    return m_openable.count(path) != 0;
  }
  void SetVolumeLevel(uint8_t level) override { m_log.Log("SetAviVolume", int(level)); }
  // The answer does not depend on an earlier successful Open; a test that wants playing to fail
  // clears `m_plays`.
  bool Play() override {
    m_log.Log("PlayAvi");
    return m_plays;
  }

  bool m_hasPlayer = true;
  bool m_plays = true;
  // Empty by default, so every Open fails until a test adds the path.
  std::set<std::string> m_openable;

 private:
  CScriptCallLog& m_log;
};

// Keeps no text or window state; the window number `w` is logged as given and not checked. Streams
// with a length are copied by that length, while plain const char* texts are read to their
// terminator.
class CRecordingScriptText final : public CScriptText {
 public:
  explicit CRecordingScriptText(CScriptCallLog& log) : m_log(log) {}
  void StopMessageText() override { m_log.Log("StopMessageText"); }
  void SlideMsgWnd(int direction) override { m_log.Log("SlideMsgWnd", direction); }
  void PopupSetMovable(bool on) override { m_log.Log("PopupSetMovable", int(on)); }
  void PopupSetRequestedPos(int32_t x, int32_t y) override { m_log.Log("PopupSetRequestedPos", x, y); }
  void PopupMoveTo(int32_t x, int32_t y) override { m_log.Log("PopupMoveTo", x, y); }
  void PopupSetSize(int32_t w, int32_t h) override { m_log.Log("PopupSetSize", w, h); }
  void PopupSetScriptVisible(uint8_t v) override { m_log.Log("PopupSetScriptVisible", int(v)); }
  // Shares its answer with PopupLoadItemImage, so to make just one of the two fail a test has to
  // change `m_popupPictures` between the calls.
  bool PopupSetSkin(uint8_t framed, const std::string& name) override {
    m_log.Log("PopupSetSkin", int(framed), name);
    return m_popupPictures;
  }
  bool PopupLoadItemImage(const std::string& name, uint8_t cell) override {
    m_log.Log("PopupLoadItemImage", name, int(cell));
    return m_popupPictures;
  }
  void PopupSetItem(int32_t item, uint8_t row, int32_t x, int32_t y) override {
    m_log.Log("PopupSetItem", item, int(row), x, y);
  }
  void MoveTo(int32_t w, int32_t x, int32_t y) override { m_log.Log("MoveTo", w, x, y); }
  bool CreateFrame(int32_t w, const char* frame, const char* button, const char* mask,
                   const char* indicator, const char* autoImage, const char* skip) override {
    // Turns a null name into "-", because streaming a null const char* is undefined. It also keeps
    // null apart from an empty name: a frame "f" with the rest null logs
    // "CreateFrame(0,f,-,-,-,-,-)" for window 0, while an empty name leaves nothing between its
    // commas.
    auto n = [](const char* s) { return std::string(s ? s : "-"); };
    m_log.Log("CreateFrame", w, n(frame), n(button), n(mask), n(indicator), n(autoImage), n(skip));
    return true;
  }
  // The text is cut at `length`, so it needs no terminator, but the length must not be negative.
  void SetStringRegister(int32_t w, int32_t reg, const char* text, int32_t length) override {
    m_log.Log("SetStringRegister", w, reg, std::string(text, size_t(length)));
  }
  int32_t GetTextSpeed() override { return m_textSpeed; }
  void SetTextDelay(int32_t w, int32_t ms) override { m_log.Log("SetTextDelay", w, ms); }
  void SetFontHeight(int32_t w, int32_t h) override { m_log.Log("SetFontHeight", w, h); }
  void SetFontStyle(int32_t w, int32_t bits) override { m_log.Log("SetFontStyle", w, bits); }
  void SetFontFlag(int32_t w, int32_t kind, int32_t value, int32_t recreate) override {
    m_log.Log("SetFontFlag", w, kind, value, recreate);
  }
  // The colour is logged as a signed number: 0xFFFFFFFF appears as -1. AddTextButton and
  // SetChoiceColours log theirs unsigned, where the same value appears as 4294967295, so expected
  // strings differ between them.
  void SetColour(int32_t w, int32_t kind, uint32_t colour) override {
    m_log.Log("SetColour", w, kind, int32_t(colour));
  }
  void ShowWindow(int32_t w, int32_t ms) override { m_log.Log("ShowWindow", w, ms); }
  void HideWindow(int32_t w, int32_t ms) override { m_log.Log("HideWindow", w, ms); }
  void OpenText(int32_t w) override { m_log.Log("OpenText", w); }
  void CloseText(int32_t w) override { m_log.Log("CloseText", w); }
  // Answers from `m_hasWindow`, as ChoiceInput and StartMultiLine do; the request is logged even
  // when the answer is false.
  bool StartText(int32_t w, const uint8_t* stream, int32_t length) override {
    m_log.Log("StartText", w, std::string(reinterpret_cast<const char*>(stream), size_t(length)));
    return m_hasWindow;
  }
  void UserSlide(int32_t hide) override { m_log.Log("UserSlide", hide); }
  void ClearLog() override { m_log.Log("ClearLog"); }
  void SetLogPitch(int32_t pitch, int32_t offset) override { m_log.Log("SetLogPitch", pitch, offset); }
  void SetFrameOrigin(int32_t w, int32_t x, int32_t y) override { m_log.Log("SetFrameOrigin", w, x, y); }
  void SetLogRect(int32_t w, const SurfaceRect& r) override {
    m_log.Log("SetLogRect", w, r.left, r.top, r.right, r.bottom);
  }
  void SetTextArea(int32_t w, int32_t l, int32_t t, int32_t r, int32_t b) override {
    m_log.Log("SetTextArea", w, l, t, r, b);
  }
  // The prefix goes straight to the stream, so it must be a terminated string and not null.
  void AddVoicePrefix(int32_t c, const char* prefix) override { m_log.Log("AddVoicePrefix", c, prefix); }
  void SetDefaultCharacter(int32_t c) override { m_log.Log("SetDefaultCharacter", c); }
  // The array parameter is really a pointer, so the size 6 is not enforced by the compiler; the
  // caller must supply six readable values.
  void SetChoiceColours(int32_t w, const uint32_t c[6]) override {
    m_log.Log("SetChoiceColours", w, c[0], c[1], c[2], c[3], c[4], c[5]);
  }
  void AddChoice(int32_t w, int32_t index, const char* text, int32_t x, int32_t y, int32_t cx,
                 int32_t cy) override {
    m_log.Log("AddChoice", w, index, text, x, y, cx, cy);
  }
  void OpenChoices(int32_t w, int32_t count, int32_t flags) override {
    m_log.Log("OpenChoices", w, count, flags);
  }
  void CloseChoices(int32_t w) override { m_log.Log("CloseChoices", w); }
  bool ChoiceInput(int32_t w, int32_t variable, int32_t mode) override {
    m_log.Log("ChoiceInput", w, variable, mode);
    return m_hasWindow;
  }
  void ClearChoices(int32_t w) override { m_log.Log("ClearChoices", w); }
  void ShuffleChoices(int32_t w) override { m_log.Log("ShuffleChoices", w); }
  void AddTextButton(int32_t w, const char* label, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     uint32_t colour, uint32_t shadow) override {
    m_log.Log("AddTextButton", w, label, x, y, cx, cy, colour, shadow);
  }
  // The stream is logged as text before the slot, following the parameter order. Commas in the
  // text are not escaped, so they look like argument separators in the entry.
  void SetMultiLineSlot(int32_t w, const uint8_t* stream, int32_t length, int32_t slot) override {
    m_log.Log("SetMultiLineSlot", w,
              std::string(reinterpret_cast<const char*>(stream), size_t(length)), slot);
  }
  bool StartMultiLine(int32_t w, const uint8_t* stream, int32_t length) override {
    m_log.Log("StartMultiLine", w,
              std::string(reinterpret_cast<const char*>(stream), size_t(length)));
    return m_hasWindow;
  }

  // Returned by GetTextSpeed; the query leaves no log entry.
  int32_t m_textSpeed = 40;
  // One switch for StartText, ChoiceInput and StartMultiLine. Clearing it makes all three report
  // failure for every window number.
  bool m_hasWindow = true;
  bool m_popupPictures = true;  // the popup's pictures load

 private:
  CScriptCallLog& m_log;
};

// Besides logging, keeps a small model of which channels play: Play and PlayVoice add to
// `m_playing`, StopChannel and ReleaseChannel take away. No sound runs, so nothing ends with time;
// a test ends one by erasing its channel from the set.
class CRecordingScriptSound final : public CScriptSound {
 public:
  explicit CRecordingScriptSound(CScriptCallLog& log) : m_log(log) {}

  // Queries are answered from the fields below and not recorded; requests are recorded.
  bool HasSoundManager() override { return m_hasManager; }
  uint8_t GetAcmState() override { return m_acmState; }
  // The enum value is used directly as the index, so it must be 0, 1 or 2. SetMasterPercent does
  // not change these levels.
  uint8_t GetLevel(ScriptSoundClass c) override { return m_levels[int(c)]; }
  void SetMasterPercent(ScriptSoundClass c, uint32_t percent) override {
    m_log.Log("SetMasterPercent", int(c), percent);
  }
  bool IsMusicEnabled() override { return m_musicOn; }
  bool IsVoiceEnabled() override { return m_voiceOn; }
  bool HasVoiceData() override { return m_voiceData; }
  bool IsCtrlDown() override { return m_ctrlDown; }
  // Answers from `m_loadResult`, while LoadChannelFile has its own integer answer, so the two can
  // be made to fail separately.
  bool LoadMusic(const std::string& name) override {
    m_log.Log("LoadMusic", name);
    return m_loadResult;
  }
  void CloseMusicFile() override { m_log.Log("CloseMusicFile"); }
  int LoadChannelFile(const std::string& name, int channel) override {
    m_log.Log("LoadChannelFile", name, channel);
    return m_channelLoadResult;
  }
  // The channel counts as playing at once when `m_playStarts` is set. Playing it again changes
  // nothing in the set, so one stop is enough. The loop and wait flags are only logged, and the
  // call does not block.
  void Play(int channel, bool loop, bool wait) override {
    m_log.Log("Play", channel, int(loop), int(wait));
    if (m_playStarts) m_playing.insert(channel);
  }
  // Ends the channel whether or not `release` is set; stopping one that does not play is harmless
  // to the set but still logged.
  void StopChannel(int channel, bool release) override {
    m_log.Log("StopChannel", channel, int(release));
    m_playing.erase(channel);
  }
  void ReleaseChannel(int channel) override {
    m_log.Log("ReleaseChannel", channel);
    // Channel 32 is the one PlayVoice marks as playing. Releasing it leaves it playing in this
    // model; StopChannel is the call that ends it. Releasing any other channel, such as 3, ends it
    // here.
    if (channel != 32) m_playing.erase(channel);
  }
  // Fades are recorded without touching `m_playing`, so a channel still reports playing after its
  // fade-out. Code that waits for the end needs the test to erase the channel.
  bool FadeOutChannel(int channel, uint32_t ms) override {
    m_log.Log("FadeOutChannel", channel, ms);
    return true;
  }
  bool FadeInChannel(int channel, uint32_t ms) override {
    m_log.Log("FadeInChannel", channel, ms);
    return true;
  }
  void SetChannelVolume(int channel, uint8_t level) override {
    m_log.Log("SetChannelVolume", channel, int(level));
  }
  void SetMusicMute(bool mute) override { m_log.Log("SetMusicMute", int(mute)); }
  bool IsPlaying(int channel) override { return m_playing.count(channel) != 0; }
  // Covers the channels in `m_playing`, voice channel 32 included. Named effects and the CD are
  // not part of it.
  bool IsAnyPlaying() override { return !m_playing.empty(); }
  // Gives 0 for a channel without an entry. The lookup uses find, since operator[] would add an
  // entry for each channel asked about. The position does not depend on whether the channel plays.
  uint32_t GetPlayPosition(int channel) override {
    auto it = m_positions.find(channel);
    return it == m_positions.end() ? 0 : it->second;
  }
  // Effects go by name and have no channel here, so neither this nor StopEffect changes IsPlaying
  // or IsAnyPlaying.
  void PlayEffect(const std::string& name, bool loop, uint32_t fadeMs) override {
    m_log.Log("PlayEffect", name, int(loop), fadeMs);
  }
  void StopEffect(const std::string& name, uint32_t fadeMs) override {
    m_log.Log("StopEffect", name, fadeMs);
  }
  // Needs no channel from the caller: the voice is marked as playing on 32, so IsPlaying(32) is
  // true afterwards if `m_playStarts` is set.
  void PlayVoice(const std::string& name) override {
    m_log.Log("PlayVoice", name);
    if (m_playStarts) m_playing.insert(32);
  }
  void RestoreGameSound(int32_t fadeMs) override { m_log.Log("RestoreGameSound", fadeMs); }
  uint32_t GetSampleRate() override { return m_sampleRate; }
  // Stores the new rate so that a later GetSampleRate agrees with the request: after
  // RestartOutput(22050) it gives 22050 instead of the initial 44100. The playing channels are
  // kept.
  void RestartOutput(uint32_t rate) override {
    m_log.Log("RestartOutput", rate);
    m_sampleRate = rate;
  }
  void ShowVoiceCursor() override { m_log.Log("ShowVoiceCursor"); }
  bool HasCd() override { return m_hasCd; }
  void CdSetOptions(uint32_t a, uint32_t b) override { m_log.Log("CdSetOptions", a, b); }
  void CdSetTrack(int32_t track, bool loop) override { m_log.Log("CdSetTrack", track, int(loop)); }
  // The CD calls do not move `m_cdPlaying` or `m_cdPosition`. A test sets those fields to act out
  // a disc that starts, advances or ends.
  void CdPlay() override { m_log.Log("CdPlay"); }
  void CdStopAndClose() override { m_log.Log("CdStopAndClose"); }
  void CdFadeOut(uint32_t ms) override { m_log.Log("CdFadeOut", ms); }
  void CdFadeIn(uint32_t ms) override { m_log.Log("CdFadeIn", ms); }
  bool CdIsPlaying() override { return m_cdPlaying; }
  uint32_t CdGetPosition() override { return m_cdPosition; }
  void MixerSetLevel(int line, uint8_t level) override {
    m_log.Log("MixerSetLevel", line, int(level));
  }
  void MixerSetCdMute(bool mute) override { m_log.Log("MixerSetCdMute", int(mute)); }

  bool m_hasManager = true;
  uint8_t m_acmState = 0;
  uint8_t m_levels[3] = {200, 180, 160};  // voice, music, effect
  bool m_musicOn = true, m_voiceOn = true, m_voiceData = true, m_ctrlDown = false;
  bool m_loadResult = true;
  // Handed back unchanged by LoadChannelFile for every name and channel.
  int m_channelLoadResult = 1;
  bool m_playStarts = true;  // a play makes the channel report playing
  // Changed by the fake and open to the test, which can insert a channel to act as one already
  // playing or erase it to act as one that finished.
  std::set<int> m_playing;
  // Play positions by channel. Nothing in the fake fills or advances them; a test sets the values
  // it wants read.
  std::map<int, uint32_t> m_positions;
  uint32_t m_sampleRate = 44100;
  bool m_hasCd = true;
  bool m_cdPlaying = false;
  uint32_t m_cdPosition = 0;

 private:
  CScriptCallLog& m_log;
};

// Input is set by the test: held keys, finished presses (a press and its release made before
// the wait looked) and Alt. Requests are recorded; queries and DiscardPresses are not.
class CRecordingScriptClickWait final : public CScriptClickWait {
 public:
  explicit CRecordingScriptClickWait(CScriptCallLog& log) : m_log(log) {}
  bool IsKeyHeld(uint32_t vk) override { return m_held.count(vk) != 0; }
  // Takes the press as it reports it: erase returns how many it removed, so the first call after a
  // press gives true and the next gives false. Being a set, it holds a repeated press of the same
  // key just once.
  bool TakeFinishedPress(uint32_t vk) override { return m_finished.erase(vk) != 0; }
  bool IsAltDown() override { return m_alt; }
  // Forgets the finished presses only. A key that is still held stays held, and its later release
  // leaves a finished press again.
  void DiscardPresses() override { m_finished.clear(); }
  void SetDefaultCursorKind(int32_t kind) override { m_log.Log("SetDefaultCursorKind", kind); }
  void AllowSaveAndLoad() override { m_log.Log("AllowSaveAndLoad"); }
  void WithdrawSaveAndMenu() override { m_log.Log("WithdrawSaveAndMenu"); }
  int32_t GetCharUnits() override { return m_charUnits; }
  uint32_t GetAutoAdvanceWait() override { return m_autoAdvanceWait; }

  // A press of vk, then its release: held while pressed; the release leaves a finished press.
  void Press(uint32_t vk) { m_held.insert(vk); }
  void Release(uint32_t vk) {
    // Only a held key leaves a finished press, so a Release without a Press does nothing. After
    // Press(13) and Release(13), IsKeyHeld(13) is false and TakeFinishedPress(13) is true once.
    if (m_held.erase(vk)) m_finished.insert(vk);
  }

  std::set<uint32_t> m_held;
  std::set<uint32_t> m_finished;
  bool m_alt = false;
  int32_t m_charUnits = 0;
  uint32_t m_autoAdvanceWait = 13;

 private:
  CScriptCallLog& m_log;
};

// Keeps no link between requests and answers: opening a screen, setting a cursor or starting a
// program does not change what the queries report. A test moves those fields itself between
// passes.
class CRecordingScriptSystem final : public CScriptSystem {
 public:
  explicit CRecordingScriptSystem(CScriptCallLog& log) : m_log(log) {}
  // Asked on every pass, so not recorded.
  bool IsAnyScreenOpen() override { return m_screenOpen; }
  void NotifyScreensGameLoaded() override { m_log.Log("NotifyScreensGameLoaded"); }
  void ClearCursorOverride() override { m_log.Log("ClearCursorOverride"); }
  bool LoadCursor(int32_t kind, const std::string& name) override {
    m_log.Log("LoadCursor", kind, name);
    return true;
  }
  void SetDefaultCursor(int32_t kind) override { m_log.Log("SetDefaultCursor", kind); }
  // A null pointer lifts the clipping and is logged as "ClipCursor(free)"; otherwise four values
  // are read from `r`. The check is needed because the pointer would be dereferenced.
  void ClipCursor(const int32_t* r) override {
    if (r) m_log.Log("ClipCursor", r[0], r[1], r[2], r[3]);
    else m_log.Log("ClipCursor", "free");
  }
  void MoveCursor(int32_t x, int32_t y) override { m_log.Log("MoveCursor", x, y); }
  int32_t GetCursorKind() override { return m_cursorKind; }
  void DefineChoiceArea(int32_t area, const ScriptChoiceArea& d) override {
    m_log.Log("DefineChoiceArea", area, d.left, d.top, d.right, d.bottom, int(d.usesVariable),
              d.index, int(d.red), int(d.green), int(d.blue));
  }
  // Reads eight bytes from `l`, so the caller must supply at least that many. Each is cast so that
  // it logs as a number.
  void LinkChoiceArea(int32_t area, const uint8_t* l) override {
    m_log.Log("LinkChoiceArea", area, int(l[0]), int(l[1]), int(l[2]), int(l[3]), int(l[4]),
              int(l[5]), int(l[6]), int(l[7]));
  }
  void BeginChoiceAreas(int32_t a, int32_t c, uint8_t count, uint8_t right) override {
    m_log.Log("BeginChoiceAreas", a, c, int(count), int(right));
  }
  void PollChoiceArea(int32_t a, int32_t c, uint8_t count, uint8_t esc, uint8_t release) override {
    m_log.Log("PollChoiceArea", a, c, int(count), int(esc), int(release));
  }
  void ResetChoiceAreas(int32_t d) override { m_log.Log("ResetChoiceAreas", d); }
  bool LoadChoiceLayout(const std::string& name, int32_t x, int32_t y) override {
    m_log.Log("LoadChoiceLayout", name, x, y);
    return m_layoutLoads;
  }
  void FreeChoiceLayout() override { m_log.Log("FreeChoiceLayout"); }
  void SetChoiceArea(const ScriptChoiceRegion& r) override {
    m_log.Log("SetChoiceArea", r.slot, r.left, r.top, r.width, r.height, r.startX, r.startY,
              r.value, r.onlyWhereDrawn);
  }
  // The engine is not touched, so no reply reaches the script from here; the fake only says
  // whether the question opened.
  bool AskQuestion(int32_t type, CScriptEngine&) override {
    m_log.Log("AskQuestion", type);
    return m_questionOpens;
  }
  void SetTextLayout(int32_t a, int32_t b, int32_t c, int32_t d, bool flag) override {
    m_log.Log("SetTextLayout", a, b, c, d, int(flag));
  }
  void DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text) override {
    m_log.Log("DrawTextVram", slot, x, y, std::string(text));
  }
  void SetScreenType(int32_t screen, int32_t type) override { m_log.Log("SetScreenType", screen, type); }
  void SetScreenResourceName(int32_t screen, int32_t i, const std::string& text) override {
    m_log.Log("SetScreenResourceName", screen, i, text);
  }
  bool ReopenArchive(ScriptArchiveKind kind, const std::string& name) override {
    m_log.Log("ReopenArchive", int(kind), name);
    return m_archiveOpens;
  }
  void SetMenuAllowed(bool on) override { m_log.Log("SetMenuAllowed", int(on)); }
  void SetSaveAllowed(bool on, bool load) override { m_log.Log("SetSaveAllowed", int(on), int(load)); }
  // Tells whether the start succeeded, and leaves `m_programRunning` alone. PollProgram reports
  // the opposite of that flag, so it turns true when the program is over.
  bool StartProgram(const std::string& name) override {
    m_log.Log("StartProgram", name);
    return m_programStarts;
  }
  // Asked on every pass of the wait, so not recorded.
  bool PollProgram() override { return !m_programRunning; }
  bool OpenDocument(const std::string& text) override {
    m_log.Log("OpenDocument", text);
    return true;
  }
  // The comma operator logs first and then yields the field, which lets a void call and an answer
  // share one return. Opening does not set `m_screenOpen`, so IsAnyScreenOpen changes only when
  // the test says so.
  bool OpenSaveScreen() override { return m_log.Log("OpenSaveScreen"), m_screenOpens; }
  bool OpenLoadScreen() override { return m_log.Log("OpenLoadScreen"), m_screenOpens; }
  bool OpenOptionsScreen() override { return m_log.Log("OpenOptionsScreen"), m_screenOpens; }
  bool OpenTitleScreen(int32_t variable) override {
    m_log.Log("OpenTitleScreen", variable);
    return m_screenOpens;
  }

  // Whether a screen is open now, as IsAnyScreenOpen reports it. Not to be confused with
  // `m_screenOpens`, which is whether an opener succeeds.
  bool m_screenOpen = false;
  int32_t m_cursorKind = 0;
  bool m_layoutLoads = true;
  bool m_questionOpens = true;
  bool m_archiveOpens = true;
  bool m_programStarts = true;
  // True by default, so a script waiting for a program keeps waiting until a test clears it.
  bool m_programRunning = true;
  bool m_screenOpens = true;  // what the screen openers answer

 private:
  CScriptCallLog& m_log;
};

// Stores nothing: saves and range copies are only logged, and a load does not bring data back. The
// queries about slots read fields the test fills in.
class CRecordingScriptSaves final : public CScriptSaves {
 public:
  explicit CRecordingScriptSaves(CScriptCallLog& log) : m_log(log) {}
  // Reports failure and leaves the flag sets as they were, as LoadMessageFlags does, so a test
  // starts without stored read marks from here.
  bool LoadReadFlags(CReadFlagSets&) override {
    m_log.Log("LoadReadFlags");
    return false;
  }
  bool LoadMessageFlags(CFlagBits&) override {
    m_log.Log("LoadMessageFlags");
    return false;
  }
  // Not recorded. Both outputs are written on each call, and are 0 unless a test sets the counts.
  void ReadStoredCounts(int32_t& flags, int32_t& variables) override {
    flags = m_storedFlagCount;
    variables = m_storedVariableCount;
  }
  // The uint16_t bounds need no cast, since a stream prints that type as a number, unlike uint8_t.
  void SaveFlagRange(uint16_t first, uint16_t last) override {
    m_log.Log("SaveFlagRange", first, last);
  }
  void LoadFlagRange(uint16_t first, uint16_t last) override {
    m_log.Log("LoadFlagRange", first, last);
  }
  void AllocSystemArea(uint16_t flagCount, uint16_t variableCount) override {
    m_log.Log("AllocSystemArea", flagCount, variableCount);
  }
  void StoreRangeToSystemArea(int32_t stored, int32_t live, int32_t count, uint8_t kind) override {
    m_log.Log("StoreRangeToSystemArea", stored, live, count, int(kind));
  }
  void LoadRangeFromSystemArea(int32_t stored, int32_t live, int32_t count, uint8_t kind) override {
    m_log.Log("LoadRangeFromSystemArea", stored, live, count, int(kind));
  }
  // Answers 1 for every slot but does not add the slot to `m_savedSlots`, so SaveSlotExists still
  // says no until a test inserts it.
  uint8_t SaveSlot(int32_t slot, int32_t vramSlot) override {
    m_log.Log("SaveSlot", slot, vramSlot);
    return 1;
  }
  // Reports failure for every slot, even one listed in `m_savedSlots`; the log shows that the load
  // was requested.
  bool LoadSlot(int32_t slot) override {
    m_log.Log("LoadSlot", slot);
    return false;
  }
  void CopyFlagsFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count,
                         int32_t mode) override {
    m_log.Log("CopyFlagsFromSlot", dst, slot, src, count, mode);
  }
  void CopyVariablesFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count) override {
    m_log.Log("CopyVariablesFromSlot", dst, slot, src, count);
  }
  void CopySlotPresence(int32_t first, int32_t slot, int32_t count, int32_t mode) override {
    m_log.Log("CopySlotPresence", first, slot, count, mode);
  }
  void StoreLatestSlot(int32_t variable) override { m_log.Log("StoreLatestSlot", variable); }
  // A query: answered from m_savedSlots, not recorded.
  bool SaveSlotExists(int32_t slot) override { return m_savedSlots.count(slot) != 0; }
  // Queries: answered from m_slotDate and m_slotTexts for the slots in m_savedSlots (and -1).
  bool ReadSlotDate(int32_t slot, int32_t* out6) override {
    // Slot -1 is answered without being in the set. For any other unlisted slot the result is
    // false and `out6` is left unwritten.
    if (slot != -1 && !m_savedSlots.count(slot)) return false;
    // Adding the slot number makes each slot's date distinct: slot 2 gives 2028, 14, 21, 8, 32,
    // 17, and slot -1 gives the fields unchanged. Nothing is carried over, so the values need not
    // form a real date.
    for (int i = 0; i < 6; ++i) out6[i] = m_slotDate[i] + (slot == -1 ? 0 : slot);
    return true;
  }
  // The buffer must hold 160 bytes, and all are written on success. Unlike the date, the texts are
  // the same for every slot.
  bool ReadSlotTexts(int32_t slot, uint8_t* out160) override {
    if (slot != -1 && !m_savedSlots.count(slot)) return false;
    for (int i = 0; i < 160; ++i) out160[i] = m_slotTexts[i];
    return true;
  }

  // Decides SaveSlotExists, ReadSlotDate and ReadSlotTexts together. Only tests fill it.
  std::set<int32_t> m_savedSlots;  // save slots that hold a game
  int32_t m_slotDate[6] = {2026, 12, 19, 6, 30, 15};  // slot n answers each field + n
  uint8_t m_slotTexts[160] = {};
  int32_t m_storedFlagCount = 0, m_storedVariableCount = 0;

 private:
  CScriptCallLog& m_log;
};

// The memory host with a recording service for every family. `m_displayAbsent` serves the
// do-nothing display instead of the recording one.
class CScriptTestHost : public CQsxMemoryHost {
 public:
  // The flag is read on each call, so changing it takes effect the next time the display is
  // fetched. The cast gives both branches a common base type; without it the two unrelated classes
  // could not share one conditional expression. The result is a reference to a member, so nothing
  // is copied.
  CScriptDisplay& GetDisplay() override {
    return m_displayAbsent ? static_cast<CScriptDisplay&>(m_noDisplay) : m_display;
  }
  // Like the getters below, returns the same member each time, so answers set through the public
  // field are what the engine sees.
  CScriptMovie& GetMovie() override { return m_movie; }
  CScriptAviMovie& GetAviMovie() override { return m_aviMovie; }
  CScriptText& GetText() override { return m_text; }
  CScriptSound& GetSound() override { return m_sound; }
  CScriptClickWait& GetClickWait() override { return m_clickWait; }
  CScriptSystem& GetSystem() override { return m_system; }
  CScriptSaves& GetSaves() override { return m_saves; }

  // Must stay above the fakes: members are built in order and destroyed in reverse, so the log
  // exists for as long as they refer to it. Pass the host by reference, because copied fakes would
  // still refer to the first host's log.
  CScriptCallLog m_log;
  CRecordingScriptDisplay m_display{m_log};
  CRecordingScriptMovie m_movie{m_log};
  CRecordingScriptAviMovie m_aviMovie{m_log};
  CRecordingScriptText m_text{m_log};
  CRecordingScriptSound m_sound{m_log};
  CRecordingScriptClickWait m_clickWait{m_log};
  CRecordingScriptSystem m_system{m_log};
  CRecordingScriptSaves m_saves{m_log};
  // With this set, display calls leave no entries in the log, while the other families still
  // record theirs.
  bool m_displayAbsent = false;

 private:
  CNoScriptDisplay m_noDisplay;
};

class CScriptEngine;

// Assembles `source` with a halt appended as START into host, then runs engine until it halts,
// stops or waits in an instruction. The calls of the start itself are dropped from the log.
void RunScriptOps(CScriptTestHost& host, CScriptEngine& engine, const std::string& source);


// The process CPU time of the running game on the real clock: the whole program (SDL backend
// on its dummy video and audio drivers, the frame loop, the script, the message window) over
// 2 s of a game resting at a click wait below a typed message, over 2 s of a message being
// typed, and over 2 s of waiting for a line of voice to end. Each run plays a small game folder made here with the project's writers in a
// child process, which measures its own CPU time once the game has reached the state and
// reports it through a pipe. The counter cpu_pct is the share of one core.
//
// The dummy video driver has no way to wait for events, so SDL polls for them every
// millisecond while the loop sleeps; that polling is most of what the waiting game costs here.
// A driver given in SDL_VIDEODRIVER is kept: under a display server (x11, for example with
// xvfb-run) the sleep is a real wait.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/ByteOrder.h"
#include "platform/ProgramFolder.h"
#include "platform/SdlBackend.h"
#include "script/ScriptEngine.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"
#include "tools/lib/QsxAssembler.h"

namespace {

constexpr int64_t kSettleMs = 200;    // from reaching the state measured to the span's start
constexpr int64_t kMeasureMs = 2000;  // the span measured
constexpr int64_t kGiveUpMs = 20000;  // start-up and the way into the state at the most

// The message window set up, shown, and one message typed into it.
std::string MessageSetup() {
  return "SetupVram v:0 v:800 v:600\nFillVram v:0 u8:40 u8:60 u8:110\nShowVram v:0 v:0 v:0\n"
         "CreateMessageFrame u8:0 u8:0 name:\"MSGFRAME\"\n"
         "MoveMessageWindow u8:0 v:40 v:448 v:0 v:0 u8:0\n"
         "SetTextArea u8:0 v:26 v:12 v:668 v:120\n"
         "ShowMessageWindow u8:0\n";
}

// A short line, then the game rests at a click wait.
std::string ClickWaitGame() {
  return MessageSetup() + "Message u32:1 u8:0 msg:\"「ねえ、見て。」\" u8:0\nWaitClick u8:1 u32:0\nHalt\n";
}

// A message longer than the span measured types (at the middle text speed, 32 ms a character).
std::string TypingGame() {
  std::string text;
  for (int i = 0; i < 3; ++i) text += "夕焼けがあんなにきれい。この町に来てから、もう一年になるんだね。";
  return MessageSetup() + "Message u32:1 u8:0 msg:\"" + text + "\" u8:0\nWaitClick u8:1 u32:0\nHalt\n";
}

// A line of voice longer than the span measured, waited for by the voice instruction.
constexpr uint32_t kVoiceSeconds = 30;
std::string VoiceWaitGame() {
  return MessageSetup() + "LoadVoice name:\"LONG.wav\"\nPlayVoice u8:0\nHalt\n";
}

// kVoiceSeconds of quiet 16-bit mono PCM at 22050 Hz as a WAVE file.
std::vector<uint8_t> LongVoice() {
  const uint32_t rate = 22050, bytes = rate * 2 * kVoiceSeconds;
  std::vector<uint8_t> out(44 + size_t(bytes));
  std::memcpy(&out[0], "RIFF", 4);
  WriteLe32(&out[4], 36 + bytes);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  WriteLe32(&out[16], 16);
  WriteLe16(&out[20], 1);  // PCM
  WriteLe16(&out[22], 1);
  WriteLe32(&out[24], rate);
  WriteLe32(&out[28], rate * 2);
  WriteLe16(&out[32], 2);
  WriteLe16(&out[34], 16);
  std::memcpy(&out[36], "data", 4);
  WriteLe32(&out[40], bytes);
  for (size_t i = 44; i + 1 < out.size(); i += 2) out[i] = uint8_t(i / 64 % 2 ? 40 : 216);
  return out;
}

// The game folder: the frame picture, a voice, START and the setup file (window mode, voices
// on, the middle text speed of the options screen).
bool WriteGame(const std::string& folder, const std::string& start, std::string& error) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/PXM");
  std::filesystem::create_directories(folder + "/QSX");
  std::filesystem::create_directories(folder + "/VOICE");
  if (!WriteBytesToFile(folder + "/VOICE/LONG.wav", LongVoice())) return error = "voice", false;
  const int32_t w = 720, h = 140;
  std::vector<uint8_t> bgra(size_t(w) * h * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i] = 70;
    bgra[i + 1] = 30;
    bgra[i + 2] = 20;
    bgra[i + 3] = 190;
  }
  std::vector<uint8_t> png;
  if (!WritePng(w, h, bgra.data(), PngKind::kRgba, false, png)) return error = "png", false;
  if (!WriteBytesToFile(folder + "/PXM/MSGFRAME.pxq", WritePxq(png, PxqWriteOptions{})))
    return error = "frame", false;
  std::vector<uint8_t> qsx = BuildQsx(start, &error);
  if (qsx.empty() || !WriteBytesToFile(folder + "/QSX/START.qsx", qsx)) return false;
  const char* setup =
      "[StartUpInfo]\r\nKEY=\r\nICON=\r\nHELP=\r\nBGMTYPE=0\r\n"
      "[GameInfo]\r\nUserSetup=0,1,1,1,128,128,128,64,1\r\n";
  return WriteBytesToFile(folder + "/MOLDAN.SUF", std::vector<uint8_t>(setup, setup + std::strlen(setup)));
}

int64_t NowMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int64_t CpuUs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

struct Measurement {
  int64_t cpuUs = 0;
  int64_t wallMs = 0;
  int64_t passes = 0;    // idle passes of the frame loop in the span
  int64_t presents = 0;  // canvas updates shown in the span
  int32_t stateAtStart = 0, stateAtEnd = 0;
  int32_t typed = 0;     // character units the message window typed in the span
  int32_t ok = 0;
};

// The real backend, which looks at the clock on each pass of the loop (the loop asks it for
// pending events once a pass) and measures the span, then ends the process.
class CMeasuringBackend : public CSdlBackend {
 public:
  CMeasuringBackend(int fd, int32_t state) : m_fd(fd), m_state(state), m_begin(NowMs(CLOCK_MONOTONIC)) {}
  bool HasPendingEvent() override {
    Look();
    return CSdlBackend::HasPendingEvent();
  }
  void PresentCanvas(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect) override {
    ++m_presents;
    CSdlBackend::PresentCanvas(pixels, pitch, rect);
  }

 private:
  static int32_t State() {
    return g_mainWnd && g_mainWnd->m_scriptEngine ? g_mainWnd->m_scriptEngine->GetState() : 0x7fffffff;
  }
  static int32_t CharUnits() {
    return g_mainWnd && g_mainWnd->m_display ? g_mainWnd->m_display->MsgWndGetCharUnits() : 0;
  }
  void Look() {
    ++m_passes;
    const int64_t now = NowMs(CLOCK_MONOTONIC);
    if (m_reachedMs == 0 && State() == m_state) m_reachedMs = now;
    if (m_reachedMs == 0 && now - m_begin > kGiveUpMs) _exit(5);
    if (m_reachedMs != 0 && m_startMs == 0 && now - m_reachedMs >= kSettleMs) {
      m_startMs = now;
      m_cpu = CpuUs();
      m_passes = m_presents = 0;
      m_result.stateAtStart = State();
      m_result.typed = -CharUnits();
    } else if (m_startMs != 0 && now - m_startMs >= kMeasureMs) {
      m_result.cpuUs = CpuUs() - m_cpu;
      m_result.wallMs = now - m_startMs;
      m_result.passes = m_passes;
      m_result.presents = m_presents;
      m_result.stateAtEnd = State();
      m_result.typed += CharUnits();
      m_result.ok = 1;
      (void)!write(m_fd, &m_result, sizeof m_result);
      _exit(0);
    }
  }
  int m_fd;
  int32_t m_state;  // the engine state measured in
  int64_t m_begin;
  int64_t m_reachedMs = 0;
  int64_t m_startMs = 0;
  int64_t m_cpu = 0;
  int64_t m_passes = 0, m_presents = 0;
  Measurement m_result;
};

// Plays the game of `start` in a child process and returns what it measured.
bool Measure(const std::string& start, int32_t state, Measurement& m, std::string& error) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("qv_idle_cpu_" + std::to_string(getpid()))).string();
  if (!WriteGame(folder, start, error)) return false;
  int fds[2];
  if (pipe(fds) != 0) return error = "pipe", false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return error = "fork", false;
  if (child == 0) {
    close(fds[0]);
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // a driver given outside is kept
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    if (!SetProgramFolderPath(folder)) _exit(2);
    CMeasuringBackend backend(fds[1], state);
    if (!backend.Init()) _exit(3);
    SetPlatform(&backend);
    g_theApp.Run();
    _exit(4);  // the game ended before the span did
  }
  close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  bool got = poll(&p, 1, int(kGiveUpMs + kSettleMs + kMeasureMs + 5000)) == 1 && read(fds[0], &m, sizeof m) == ssize_t(sizeof m) && m.ok;
  close(fds[0]);
  if (!got) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  std::filesystem::remove_all(folder);
  if (!got) error = "the game did not run the span (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  return got;
}

void Run(benchmark::State& state, const std::string& start, int32_t expectedState) {
  for (auto _ : state) {
    Measurement m;
    std::string error;
    if (!Measure(start, expectedState, m, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (m.stateAtStart != expectedState || m.stateAtEnd != expectedState) {
      state.SkipWithError(("the game was not in the state measured: " + std::to_string(m.stateAtStart) +
                           " .. " + std::to_string(m.stateAtEnd)).c_str());
      return;
    }
    state.SetIterationTime(double(m.wallMs) / 1000);
    state.counters["cpu_pct"] = 100.0 * double(m.cpuUs) / double(m.wallMs * 1000);
    state.counters["passes_per_s"] = double(m.passes) * 1000 / double(m.wallMs);
    state.counters["presents_per_s"] = double(m.presents) * 1000 / double(m.wallMs);
    state.counters["typed_per_s"] = double(m.typed) * 1000 / double(m.wallMs);
  }
}

void BM_WaitingAtAClickWait(benchmark::State& state) {
  Run(state, ClickWaitGame(), CScriptEngine::kStateClickWait);
}
BENCHMARK(BM_WaitingAtAClickWait)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypingAMessage(benchmark::State& state) {
  Run(state, TypingGame(), 43);  // the message instruction runs while its text is typed
}
BENCHMARK(BM_TypingAMessage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WaitingForAVoice(benchmark::State& state) {
  Run(state, VoiceWaitGame(), 119);  // the voice instruction runs until the voice has ended
}
BENCHMARK(BM_WaitingForAVoice)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

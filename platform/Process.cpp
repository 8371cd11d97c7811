// posix_spawn with a cleaned descriptor table, child reaping, and the document-text checks.
#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

// Handed to the child so that it inherits our environment.
extern char** environ;

namespace {

// Waits for pid, retrying after signals; the exit code, or -1 for an abnormal end.
int32_t WaitForChild(int32_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int32_t SpawnProgram(const std::string& file, const std::vector<std::string>& argv, bool searchPath) {
  if (file.empty() || argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv, which outlives the spawn call; the cast only satisfies the
  // char* parameter type.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  // A failed setup step leaves ok false, and the program is then not started at all rather than
  // started with our descriptors.
  bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
  // Everything the engine holds open (the save file, archives, the audio device) stays ours.
  ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  pid_t pid = -1;
  if (ok) {
    int r = searchPath ? posix_spawnp(&pid, file.c_str(), &actions, nullptr, args.data(), environ)
                       : posix_spawn(&pid, file.c_str(), &actions, nullptr, args.data(), environ);
    // pid is unspecified after a failed spawn, so the -1 is put back.
    if (r != 0) pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Shared by the watch object and its thread, so a detached thread can still write here after the
// object is gone.
struct CChildWatch::State {
  std::thread thread;
  std::atomic<bool> ended{false};
  std::atomic<int32_t> exitCode{-1};
};

// Detaching first leaves Join nothing to wait for. A child that has ended is joined instead, which
// waits for onEnd to return.
CChildWatch::~CChildWatch() {
  if (m_state && !m_state->ended && m_state->thread.joinable()) m_state->thread.detach();
  Join();
}

bool CChildWatch::Watch(int32_t pid, std::function<void()> onEnd) {
  // A child that has ended still counts as watched until Join resets m_pid.
  if (m_pid > 0 || pid <= 0) return false;
  m_state = std::make_shared<State>();
  m_pid = pid;
  std::shared_ptr<State> state = m_state;
  state->thread = std::thread([state, pid, onEnd = std::move(onEnd)] {
    // The exit code is stored before ended, so whoever sees ended set reads the final code.
    state->exitCode = WaitForChild(pid);
    state->ended = true;
    if (onEnd) onEnd();
  });
  return true;
}

bool CChildWatch::HasEnded(int32_t* exitCode) const {
  if (!m_state || !m_state->ended) return false;
  if (exitCode) *exitCode = m_state->exitCode;
  return true;
}

// Must not be called from onEnd, as that thread would be waiting for itself.
void CChildWatch::Join() {
  if (!m_state) return;
  if (m_state->thread.joinable()) m_state->thread.join();
  m_state.reset();
  m_pid = -1;
}

void ReapChildInBackground(int32_t pid) {
  if (pid <= 0) return;
  std::thread([pid] { WaitForChild(pid); }).detach();
}

bool IsWebAddress(const std::string& text) {
  auto startsNoCase = [&](const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
      if (i >= text.size()) return false;
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return text.size() > i;
  };
  return startsNoCase("http://") || startsNoCase("https://");
}

bool IsPlainDocumentText(const std::string& text) {
  if (text.empty() || text[0] == '-') return false;
  for (char c : text) {
    // Without the cast, bytes from 0x80 up could be negative and fail the test below; with it,
    // UTF-8 text passes.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string FindRegularFileInside(const std::string& hostFolder, const std::string& hostPath) {
  char folder[PATH_MAX];
  char file[PATH_MAX];
  if (!realpath(hostFolder.c_str(), folder) || !realpath(hostPath.c_str(), file)) return {};
  struct stat st;
  if (stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::string base(folder);
  // The slash keeps /data/docs/a.txt from counting as inside /data/doc.
  if (base.empty() || base.back() != '/') base += '/';
  std::string real(file);
  if (real.compare(0, base.size(), base) != 0) return {};
  return real;
}

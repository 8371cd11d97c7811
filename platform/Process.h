// Other programs: started with an argument vector through posix_spawn, never through a shell,
// with stdin from /dev/null and no descriptor of ours but stdout and stderr; and the checks a
// text must pass before it is handed to the desktop's document opener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Starts the program: `file` is a path, or with `searchPath` a name looked up on PATH. argv
// holds every argument, argv[0] included. The child's pid, or -1 when it could not start.
int32_t SpawnProgram(const std::string& file, const std::vector<std::string>& argv, bool searchPath);

// Waits for a child on a thread of its own, which reaps it.
class CChildWatch {
 public:
  CChildWatch() = default;
  // A child still running is left to its watching thread, which reaps it.
  ~CChildWatch();
  CChildWatch(const CChildWatch&) = delete;
  CChildWatch& operator=(const CChildWatch&) = delete;

  // Watches pid until it ends; `onEnd` (may be empty) then runs on the watching thread. False
  // when a child is being watched already.
  bool Watch(int32_t pid, std::function<void()> onEnd = {});
  // True once the watched child has ended; its exit code then (-1 for an abnormal end).
  bool HasEnded(int32_t* exitCode = nullptr) const;
  bool IsWatching() const { return m_pid > 0; }
  // Blocks until the watched child has ended (no-op without one) and forgets it.
  void Join();

 private:
  struct State;
  std::shared_ptr<State> m_state;
  int32_t m_pid = -1;
};

// Reaps the child on a detached thread, so that it never lingers as a zombie.
void ReapChildInBackground(int32_t pid);

// True for a web address the document opener may take: "http://" or "https://" (any letter
// case) followed by at least one character.
bool IsWebAddress(const std::string& text);
// No byte below 0x20, no DEL, and no leading '-' (which an opener would read as an option).
bool IsPlainDocumentText(const std::string& text);
// The real path of `hostPath` when it names an existing regular file that lies inside the
// folder `hostFolder` (symbolic links resolved on both); empty otherwise.
std::string FindRegularFileInside(const std::string& hostFolder, const std::string& hostPath);

#include "tests/support/FifoRescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>

bool ReturnsWithoutWaitingOn(const std::string& fifoPath, const std::function<void()>& fn) {
  std::future<void> done = std::async(std::launch::async, fn);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  // A blocked reader: give it a writer that goes away, so it sees the end of the data.
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    int fd = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return false;
}

// Runs a call that must not wait on a FIFO: when it has not returned within a few seconds, the
// FIFO gets a writer that closes at once, which ends a blocked open or read, and the call counts
// as blocked. A faulty reader thus fails its test instead of hanging it.
#pragma once

#include <functional>
#include <string>

// True when fn returned on its own; false when it had to be released from the FIFO.
bool ReturnsWithoutWaitingOn(const std::string& fifoPath, const std::function<void()>& fn);

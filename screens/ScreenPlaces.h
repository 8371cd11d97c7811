// The screens the manager starts in their own way: the confirm screen opens with its question,
// the title screen with the variable it writes its result to, and the load screen reports
// whether it loaded a game. The screens of those places implement these beside CSystemScreen.
#pragma once

#include <cstdint>

#include "ui/ScreenTypes.h"

class CConfirmPlace {
 public:
  virtual ~CConfirmPlace() = default;
  virtual bool Open(const char* textSjis, ConfirmCallback callback, void* userData) = 0;
};

class CTitlePlace {
 public:
  virtual ~CTitlePlace() = default;
  virtual bool StartTitle(int32_t resultVariable) = 0;
};

class CLoadPlace {
 public:
  virtual ~CLoadPlace() = default;
  virtual bool WasGameLoaded() const = 0;
  virtual void ClearGameLoaded() = 0;
};

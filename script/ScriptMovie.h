// What the movie opcodes drive: the frame-movie player (ops 92, 93, 101, 105) and, once they are
// built, the full-motion movies of op 243.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptMovie stands in
// while there is no movie player (handlers never test for null); app/MainWndScriptHost binds it
// to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>
#include <string>

class CScriptMovie {
 public:
  virtual ~CScriptMovie() = default;

  virtual void StartMovie(int32_t selector) = 0;
  virtual void DrawMovieFinalFrame() = 0;
  // `name` is Shift-JIS, with the player's extension already in place.
  virtual void LoadMovie(const std::string& name) = 0;
  virtual void ReleaseMovie() = 0;
};

// Without a movie player nothing plays.
class CNoScriptMovie : public CScriptMovie {
 public:
  void StartMovie(int32_t) override {}
  void DrawMovieFinalFrame() override {}
  void LoadMovie(const std::string&) override {}
  void ReleaseMovie() override {}
};

// Movie opcodes: the frame-movie player. Each handler decodes its operands and hands them to the
// host's movie service.
#include <string>

#include "script/ScriptEngine.h"

uint32_t CScriptEngine::CmdStartMovie(int) {
  for (int i = 0; i < 5; ++i) ReadU8();
  m_host->GetMovie().StartMovie(ReadValue());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdDrawMovieFinalFrame(int) {
  m_host->GetMovie().DrawMovieFinalFrame();
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadMovie(int) {
  for (int i = 0; i < 4; ++i) ReadU8();
  std::string name = ReadName();
  name = name.substr(0, name.find('.')) + ".Rvm";
  m_host->GetMovie().LoadMovie(name);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdReleaseMovie(int) {
  m_host->GetMovie().ReleaseMovie();
  return SkipInstruction();
}

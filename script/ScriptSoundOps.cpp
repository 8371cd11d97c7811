// Sound opcodes: music, effect channels, voices, CD audio and AVI movies.
// Not built yet: every handler skips its instruction by its length, like an opcode without
// a handler, so a scenario runs on past them until the family is filled in.
#include "script/ScriptEngine.h"
#include "script/ScriptOpTable.h"

void CScriptEngine::RegisterSoundOps(CScriptOpTable& table) {
  table.Set(112, &CScriptEngine::CmdLoadMusic);
  table.Set(113, &CScriptEngine::CmdPlayMusic);
  table.Set(114, &CScriptEngine::CmdFadeOutMusic);
  table.Set(115, &CScriptEngine::CmdStopMusic);
  table.Set(116, &CScriptEngine::CmdLoadEffectChannel);
  table.Set(117, &CScriptEngine::CmdPlayEffect);
  table.Set(118, &CScriptEngine::CmdReleaseEffectChannel);
  table.Set(119, &CScriptEngine::CmdPlayVoice);
  table.Set(120, &CScriptEngine::CmdLoadVoice);
  table.Set(121, &CScriptEngine::CmdStopVoice);
  table.Set(122, &CScriptEngine::CmdWaitVoice);
  table.Set(123, &CScriptEngine::CmdStopEffect);
  table.Set(124, &CScriptEngine::CmdGetMusicPosition);
  table.Set(125, &CScriptEngine::CmdGetChannelPosition);
  table.Set(126, &CScriptEngine::CmdGetVoicePosition);
  table.Set(127, &CScriptEngine::CmdRememberVoice);
  table.Set(144, &CScriptEngine::CmdSetCdOptions);
  table.Set(145, &CScriptEngine::CmdPlayCdTrack);
  table.Set(146, &CScriptEngine::CmdStopCd);
  table.Set(159, &CScriptEngine::CmdSetMasterVolume);
  table.Set(180, &CScriptEngine::CmdSetSampleRate);
  table.Set(190, &CScriptEngine::CmdRestoreSound);
  table.Set(243, &CScriptEngine::CmdPlayAvi);
}

uint32_t CScriptEngine::CmdLoadMusic(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdPlayMusic(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdFadeOutMusic(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStopMusic(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadEffectChannel(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdPlayEffect(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdReleaseEffectChannel(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdPlayVoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadVoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStopVoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdWaitVoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStopEffect(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdGetMusicPosition(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdGetChannelPosition(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdGetVoicePosition(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdRememberVoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetCdOptions(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdPlayCdTrack(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdStopCd(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetMasterVolume(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetSampleRate(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdRestoreSound(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdPlayAvi(int) { return SkipInstruction(); }

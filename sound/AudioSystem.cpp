/*
 * Starts the sound manager and puts whole sound files into its channels. Init must succeed before
 * LoadSound does anything; its two flags, m_soundOk and m_acmOk, then decide what can be loaded. A
 * load tries the bytes as Ogg Vorbis first and as WAVE second, converting compressed WAVE data to
 * PCM on the way. The image pointer and the converted data are members shared by these steps and
 * are valid only during one load.
 */
#include "sound/AudioSystem.h"

#include <algorithm>

#include "platform/AcmConverter.h"
#include "sound/OggMemoryDecoder.h"

namespace {

constexpr uint32_t kOutputRate = 44100;

// Formats the system's converter was asked to take; ours decodes IMA ADPCM, the others fail
// as a failed conversion.
bool IsConverterFormat(uint16_t tag) {
  // LoadSound handles PCM before asking here; a tag outside this list fails without a call to the
  // converter.
  switch (tag) {
    case 2:
    case 3:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 32:
    case 64:
    case 512:
      return true;
    default:
      return false;
  }
}

}  // namespace

CAudioSystem::CAudioSystem(CSoundHost* host, CSoundFiles* files, bool playerThreads)
    : m_host(host), m_files(files), m_playerThreads(playerThreads) {}

CAudioSystem::~CAudioSystem() {
  if (m_soundManager) m_soundManager->Shutdown();
  delete m_soundManager;
}

uint8_t CAudioSystem::Init(uint32_t* error) {
  m_soundOk = 0;
  m_acmOk = 0;
  // The state starts at the middle case: a failed manager makes it worse, a codec that is found
  // makes it better.
  uint8_t state = kAudioStateNoAdpcm;
  m_soundManager = new CSoundManager(m_host, m_files);
  m_soundManager->SetPlayerThreads(m_playerThreads);
  uint8_t managerResult = m_soundManager->Init(kOutputRate);
  if (managerResult != 0) {
    state = kAudioStateNoSound;
    delete m_soundManager;
    // Without a manager GetSoundManager returns null and both LoadSound overloads refuse.
    m_soundManager = nullptr;
  } else {
    m_soundOk = 1;
    m_imaAdpcmFound = AcmHasImaAdpcmCodec() ? 1 : 0;
    if (m_imaAdpcmFound) {
      state = kAudioStateOk;
      m_acmOk = 1;
    }
  }
  if (error) *error = 0;
  // A manager result of 3 gives 3 * 16 + 2 = 50: the reason in the high four bits,
  // kAudioStateNoSound in the low ones.
  return static_cast<uint8_t>(managerResult * 16 + state);
}

uint8_t CAudioSystem::GetAcmState() const {
  if (!m_soundOk) return kAudioStateNoSound;
  return m_acmOk ? kAudioStateOk : kAudioStateNoAdpcm;
}

bool CAudioSystem::ReadWaveInfo(WaveInfo* info) {
  return ParseWaveImage(m_fileImage, m_fileSize, *info);
}

bool CAudioSystem::ConvertToPcm(WaveInfo* info) {
  m_conversionResult = 0;
  m_convertedImage.clear();
  WaveFormat pcm;
  if (!AcmSuggestPcmFormat(info->format, pcm)) return false;
  // The data offset counts from the start of the image, so m_fileImage must still be set, as it is
  // while LoadSound runs.
  const uint8_t* source = m_fileImage + info->dataOffset;
  if (!AcmConvertToPcm(info->format, source, info->dataSize, m_convertedImage)) return false;
  // The converted RIFF image had to fit 4 x the data size + 128 bytes, its 56 header bytes
  // included; a conversion that needs more fails.
  if (m_convertedImage.size() + 56 > uint64_t{info->dataSize} * 4 + 128) {
    // For 1000 source bytes the limit is 4128, so up to 4072 converted bytes pass.
    m_convertedImage.clear();
    return false;
  }
  // The caller creates the buffer from this same `info`, so its format must now describe the
  // converted samples; the data offset and size still describe the source.
  info->format = pcm;
  info->formatSize = 16;
  m_conversionResult = 1;
  return true;
}

int32_t CAudioSystem::LoadOggSound(CSoundManager* manager, int32_t channel, const uint8_t* data,
                                   uint32_t size) {
  COggMemoryDecoder decoder;
  // Data that is not Ogg ends here with the channel untouched, and LoadSound goes on to try it as
  // WAVE.
  if (!decoder.Open(data, size)) return 0;
  uint32_t pcmSize = decoder.GetPcmSize();
  // A stream that reports no length has nothing to fill a buffer with.
  if (pcmSize == 0) return 0;
  CAudioBuffer* buffer = manager->CreateChannelBuffer(channel, *decoder.GetFormat(), pcmSize);
  if (!buffer) return 0;
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (!buffer->Lock(0, buffer->GetSize(), &p1, &n1, &p2, &n2)) return 0;
  decoder.Decode(p1, n1);
  buffer->Unlock();
  // The duplicate is made after the samples are written and the lock is given back.
  manager->DuplicateChannelBuffer(channel);
  return 1;
}

int32_t CAudioSystem::LoadSound(const uint8_t* data, uint32_t size, int32_t channel) {
  if (!m_soundOk || !m_soundManager || !data || channel < 0 ||
      channel >= CSoundManager::kChannelCount)
    return 0;
  m_conversionResult = 0;
  m_fileImage = data;
  m_fileSize = size;
  int32_t result = 0;
  if (LoadOggSound(m_soundManager, channel, data, size) == 1) {
    result = 1;
  } else if (ReadWaveInfo(&m_waveInfo)) {
    const uint8_t* sound = nullptr;
    uint32_t soundSize = 0;
    uint16_t tag = m_waveInfo.format.formatTag;
    if (tag == kWaveFormatPcm) {
      sound = data + m_waveInfo.dataOffset;
      soundSize = m_waveInfo.dataSize;
    } else if (IsConverterFormat(tag) && m_acmOk && ConvertToPcm(&m_waveInfo)) {
      sound = m_convertedImage.data();
      soundSize = static_cast<uint32_t>(m_convertedImage.size());
    }
    // Reached once the WAVE header has parsed, so a file whose format cannot be converted still
    // empties the channel and returns 0.
    m_soundManager->ReleaseChannel(channel);
    if (sound && soundSize > 0)
      result =
          m_soundManager->CreateStaticBuffer(channel, m_waveInfo.format, sound, soundSize) ? 1 : 0;
  }
  m_convertedImage.clear();
  m_convertedImage.shrink_to_fit();
  // The image belongs to the caller and may vanish after the return, so no pointer to it is kept.
  m_fileImage = nullptr;
  m_fileSize = 0;
  return result;
}

int32_t CAudioSystem::LoadSound(CFile* file, uint32_t size, int32_t channel) {
  if (!m_soundOk || !file || !file->IsOpen()) return 0;
  uint64_t position = file->GetPosition(), length = file->GetLength();
  // At position 900 of a 1000-byte file, a request for 500 bytes is cut to 100; a position at or
  // past the end gives 0.
  uint32_t available =
      position < length ? static_cast<uint32_t>(std::min<uint64_t>(length - position, size)) : 0;
  // One spare zero byte after the image, as readers of the whole file expect.
  std::vector<uint8_t> image(uint64_t{available} + 1, 0);
  uint32_t got = file->Read(image.data(), available);
  // A short read passes on the bytes that arrived, not the number asked for.
  return LoadSound(image.data(), got, channel);
}

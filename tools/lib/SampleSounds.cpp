#include "tools/lib/SampleSounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A 16-bit PCM WAVE image of interleaved samples.
std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out(44 + dataBytes);
  auto le16 = [&](size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  auto le32 = [&](size_t at, uint32_t v) {
    le16(at, v & 0xFFFF);
    le16(at + 2, v >> 16);
  };
  std::memcpy(&out[0], "RIFF", 4);
  le32(4, 36 + dataBytes);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  le32(16, 16);
  le16(20, 1);
  le16(22, channels);
  le32(24, rate);
  le32(28, rate * channels * 2);
  le16(32, channels * 2);
  le16(34, 16);
  std::memcpy(&out[36], "data", 4);
  le32(40, dataBytes);
  for (size_t i = 0; i < samples.size(); ++i) le16(44 + 2 * i, uint16_t(samples[i]));
  return out;
}

int16_t Clip(double v) { return int16_t(std::lrint(std::clamp(v, -32767.0, 32767.0))); }

// Music: a four-bar loop of a soft arpeggio over a bass note, whole periods of its beat so the
// loop joins without a click (22050 Hz stereo, 4 s).
std::vector<uint8_t> MakeSampleMusic() {
  const uint32_t rate = 22050, frames = rate * 4;
  const double notes[8] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 349.23};
  std::vector<int16_t> s(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    int step = int(i / (rate / 2));  // eight half-second steps
    double local = t - step * 0.5;
    double env = std::exp(-3.0 * local);
    double lead = std::sin(2 * M_PI * notes[step % 8] * t) * env;
    double bass = std::sin(2 * M_PI * (step < 4 ? 130.81 : 110.0) * t);
    double v = 6000 * lead + 3000 * bass;
    s[2 * i] = Clip(v * (0.8 + 0.2 * std::sin(2 * M_PI * t / 4)));
    s[2 * i + 1] = Clip(v * (0.8 - 0.2 * std::sin(2 * M_PI * t / 4)));
  }
  return PcmWave(s, 2, rate);
}

// An effect: a bell that dies away (22050 Hz mono, 0.8 s).
std::vector<uint8_t> MakeSampleBell() {
  const uint32_t rate = 22050, frames = rate * 8 / 10;
  std::vector<int16_t> s(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    double v = std::sin(2 * M_PI * 880 * t) + 0.5 * std::sin(2 * M_PI * 2211 * t) +
               0.25 * std::sin(2 * M_PI * 3300 * t);
    s[i] = Clip(9000 * v * std::exp(-5.0 * t));
  }
  return PcmWave(s, 1, rate);
}

// A voice: syllables of 0.3 s, each a buzz at the pitch the function gives for the time,
// shaped by one formant per syllable (22050 Hz mono).
std::vector<uint8_t> MakeVoice(const std::vector<double>& formants, double (*pitchAt)(double)) {
  const uint32_t rate = 22050, frames = uint32_t(rate * 0.3 * double(formants.size()));
  std::vector<int16_t> s(frames);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    int syllable = std::min(int(t / 0.3), int(formants.size()) - 1);
    double local = t - syllable * 0.3;
    double env = std::sin(M_PI * std::min(local / 0.26, 1.0));
    double pitch = pitchAt(t);
    phase += 2 * M_PI * pitch / rate;
    double v = 0;
    for (int h = 1; h <= 12; ++h) {
      double gain = std::exp(-std::pow((pitch * h - formants[size_t(syllable)]) / 300, 2));
      v += gain * std::sin(h * phase);
    }
    s[i] = Clip(7000 * v * env);
  }
  return PcmWave(s, 1, rate);
}

// A voice line: five syllables with a falling pitch, as a speaking voice has (1.5 s).
std::vector<uint8_t> MakeSampleVoice() {
  return MakeVoice({700, 400, 1100, 500, 800}, [](double t) { return 220 - 40 * t; });
}

// A second line, the same voice rising at its end as a question does (1.2 s).
std::vector<uint8_t> MakeQuestionVoice() {
  return MakeVoice({500, 900, 400, 1000},
                   [](double t) { return 230 + (t > 0.9 ? 120 * (t - 0.9) / 0.3 : -20 * t); });
}

// Night music: a slower loop in a minor key with a soft drum on every beat (22050 Hz stereo, 4 s).
std::vector<uint8_t> MakeNightMusic() {
  const uint32_t rate = 22050, frames = rate * 4;
  const double notes[8] = {220.00, 261.63, 329.63, 261.63, 196.00, 246.94, 293.66, 246.94};
  std::vector<int16_t> s(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    int step = int(i / (rate / 2));
    double local = t - step * 0.5;
    double lead = std::sin(2 * M_PI * notes[step % 8] * t) * std::exp(-2.0 * local);
    double pad = std::sin(2 * M_PI * (step < 4 ? 110.0 : 98.0) * t) * 0.6;
    double drum = std::sin(2 * M_PI * 70 * local) * std::exp(-18.0 * local);
    double v = 5000 * lead + 2500 * pad + 6000 * drum;
    s[2 * i] = Clip(v * 0.9);
    s[2 * i + 1] = Clip(v * (0.7 + 0.2 * std::cos(2 * M_PI * t / 4)));
  }
  return PcmWave(s, 2, rate);
}

// Water: a lantern set on the river, a soft splash of filtered noise (22050 Hz mono, 0.7 s).
std::vector<uint8_t> MakeSplash() {
  const uint32_t rate = 22050, frames = rate * 7 / 10;
  std::vector<int16_t> s(frames);
  uint32_t seed = 12345;
  double low = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    seed = seed * 1103515245u + 12345u;
    double noise = double(int32_t(seed >> 8) % 2001 - 1000) / 1000.0;
    low += (noise - low) * 0.15;
    double ripple = std::sin(2 * M_PI * (600 - 300 * t) * t) * 0.3;
    s[i] = Clip(14000 * (low + ripple * std::exp(-6.0 * t)) * std::exp(-4.0 * t));
  }
  return PcmWave(s, 1, rate);
}

// An interface sound: a short tone gliding from one pitch to another (22050 Hz mono).
std::vector<uint8_t> MakeTone(double from, double to, double seconds, double level) {
  const uint32_t rate = 22050, frames = uint32_t(rate * seconds);
  std::vector<int16_t> s(frames);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    phase += 2 * M_PI * (from + (to - from) * t / seconds) / rate;
    s[i] = Clip(level * std::sin(phase) * std::exp(-5.0 * t / seconds));
  }
  return PcmWave(s, 1, rate);
}

}  // namespace

std::vector<SampleSound> MakeSampleSounds() {
  return {{"WMSC", "BGM01.wav", MakeSampleMusic()},
          {"WMSC", "BGM02.wav", MakeNightMusic()},
          {"SE", "BELL.wav", MakeSampleBell()},
          {"SE", "WATER.wav", MakeSplash()},
          {"SE", "TITLE01", MakeTone(660, 990, 0.12, 8000)},  // decide
          {"SE", "TITLE02", MakeTone(660, 440, 0.12, 8000)},  // cancel
          {"SE", "TITLE03", MakeTone(1200, 1200, 0.04, 3000)},  // hover
          {"VOICE", "V0001.wav", MakeSampleVoice()},
          {"VOICE", "V0002.wav", MakeQuestionVoice()}};
}

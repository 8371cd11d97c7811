// Reads an AVI movie through FFmpeg: demuxes it from a CFile (never by path, so no protocol or
// other container can be reached through a name), decodes its first video and audio streams,
// scales the pictures to the size they are shown at (B, G, R, x pixels) and resamples the sound
// to 16-bit stereo at the output rate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/File.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

// One picture at the output size, 4 bytes per pixel, rows of width * 4 bytes.
struct AviVideoFrame {
  int64_t timeMs = 0;  // when it is shown, from the start of the movie
  std::vector<uint8_t> pixels;
};

// What one decoding step gave.
enum class AviStep : uint8_t {
  kData,   // a packet was read (it may have given nothing yet)
  kEnd,    // the input is over; every decoded frame has been handed out
  kError,  // the file cannot be decoded: nothing of it was playable
};

class CAviDecoder {
 public:
  // Pictures wider or taller than this are refused (the stream is treated as absent), and so
  // are output sizes beyond it.
  static constexpr int32_t kMaxSide = 4096;

  CAviDecoder();
  ~CAviDecoder();
  CAviDecoder(const CAviDecoder&) = delete;
  CAviDecoder& operator=(const CAviDecoder&) = delete;

  // Opens the AVI read from `file` (kept by the decoder). False, with a short reason in English
  // in `error`, when it is not an AVI FFmpeg can read or has neither a video nor an audio stream
  // it can decode.
  bool Open(std::unique_ptr<CFile> file, std::string* error);
  void Close();

  bool HasVideo() const { return m_video != nullptr; }
  bool HasAudio() const { return m_audio != nullptr; }
  int32_t GetSourceWidth() const;
  int32_t GetSourceHeight() const;
  // Frames per second of the video stream (0 when unknown).
  double GetFrameRate() const;

  // Output formats, set before the first step. Video: width x height (either 0: the pictures
  // are decoded but not scaled or handed out). Audio: the rate (0: the sound is not decoded).
  bool SetVideoOutput(int32_t width, int32_t height);
  void SetAudioOutput(uint32_t rate);

  // Reads one packet and decodes it: pictures are appended to `video`, samples (interleaved
  // left, right) to `audio`. A read error after something was decoded ends the input as the end
  // of the file would (a truncated file plays what it holds).
  AviStep Step(std::vector<AviVideoFrame>& video, std::vector<int16_t>& audio);

 private:
  bool OpenStream(int index, AVCodecContext** context);
  // Sends the packet (null: the end) and hands each frame that comes out to `emit`, which tells
  // whether it gave something; refused packets are counted.
  void Decode(AVCodecContext* context, AVPacket* packet, const std::function<bool(AVFrame*)>& emit);
  void DecodeVideo(AVPacket* packet, std::vector<AviVideoFrame>& video);
  void DecodeAudio(AVPacket* packet, std::vector<int16_t>& audio);
  void EmitVideo(AVFrame* frame, std::vector<AviVideoFrame>& video);
  bool EmitAudio(AVFrame* frame, std::vector<int16_t>& audio);
  AviStep Finish(std::vector<AviVideoFrame>& video, std::vector<int16_t>& audio);

  std::unique_ptr<CFile> m_file;
  AVIOContext* m_io = nullptr;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_video = nullptr;
  AVCodecContext* m_audio = nullptr;
  int m_videoIndex = -1;
  int m_audioIndex = -1;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  SwsContext* m_sws = nullptr;
  SwrContext* m_swr = nullptr;
  int32_t m_outWidth = 0;
  int32_t m_outHeight = 0;
  uint32_t m_outRate = 0;
  int64_t m_firstPts = INT64_MIN;
  int64_t m_lastTimeMs = -1;
  uint64_t m_decodedFrames = 0;   // pictures and sound frames decoded so far
  uint32_t m_failedPackets = 0;   // packets in a row that the decoders refused
  bool m_ended = false;
};

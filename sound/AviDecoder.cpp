/*
 * Pulls an AVI movie packet by packet out of a CFile and turns it into timed pictures and stereo
 * samples. Open connects the file to FFmpeg through two callbacks and opens at most one video and
 * one audio decoder; the output formats are set next, then Step is called for as long as it
 * returns kData. A step sends its packet through Decode, which hands the frames to EmitVideo or
 * EmitAudio, and at the end of the input Finish drains the decoders and the resampler. Both
 * streams share one frame, one packet and the counters of decoded frames and refused packets.
 */
#include "sound/AviDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

constexpr int kIoBufferSize = 32 * 1024;
// A run of packets the decoders refuse this long means the stream is garbage, not a glitch.
constexpr uint32_t kMaxFailedPackets = 64;
// A damaged time stamp cannot hold a picture back longer than this.
constexpr int64_t kMaxFrameGapMs = 5000;
constexpr int kMaxChannels = 8;
// Bounds the rate of incoming sound frames as well as the output rate.
constexpr int kMaxSampleRate = 384000;

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* file = static_cast<CFile*>(opaque);
  if (size <= 0) return 0;
  uint32_t n = file->Read(buffer, static_cast<uint32_t>(size));
  // FFmpeg expects the end of the file as AVERROR_EOF, not as a count of 0.
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<CFile*>(opaque);
  // FFmpeg may add the force flag to any origin, so it is removed before the comparisons below.
  whence &= ~AVSEEK_FORCE;
  // This is a question about the length, not a move: the file position stays as it is.
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(file->GetLength());
  CFile::SeekOrigin origin = whence == SEEK_CUR ? CFile::current
                             : whence == SEEK_END ? CFile::end
                                                  : CFile::begin;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  int64_t r = file->Seek(offset, origin);
  return r < 0 ? -1 : r;
}

// FFmpeg's own log would only repeat on the terminal what the player reports itself.
void QuietLibraryLog() {
  // The log level is global to the process, so it is set a single time, whichever decoder comes
  // first.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

CAviDecoder::CAviDecoder() = default;

CAviDecoder::~CAviDecoder() { Close(); }

// Releases everything and returns to the state of a new object. It works after any partly
// completed Open and may be repeated, since the free functions accept null. The order matters: the
// demuxer goes before the I/O context it reads through, and the file last, because the callbacks
// use it.
void CAviDecoder::Close() {
  sws_freeContext(m_sws);
  m_sws = nullptr;
  swr_free(&m_swr);
  av_packet_free(&m_packet);
  av_frame_free(&m_frame);
  avcodec_free_context(&m_video);
  avcodec_free_context(&m_audio);
  avformat_close_input(&m_format);
  if (m_io) {
    // FFmpeg may have replaced the buffer given to it in Open, so the one to free is taken from
    // the context. The demuxer leaves both alone because of AVFMT_FLAG_CUSTOM_IO.
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
  }
  m_file.reset();
  m_videoIndex = m_audioIndex = -1;
  // Open starts with Close, so the output formats have to be set after Open; until then pictures
  // and sound are not handed out.
  m_outWidth = m_outHeight = 0;
  m_outRate = 0;
  m_firstPts = INT64_MIN;
  m_lastTimeMs = -1;
  m_decodedFrames = 0;
  m_failedPackets = 0;
  m_ended = false;
}

bool CAviDecoder::Open(std::unique_ptr<CFile> file, std::string* error) {
  Close();
  QuietLibraryLog();
  auto fail = [&](const char* why) {
    if (error) *error = why;
    Close();
    return false;
  };
  if (!file || !file->IsOpen()) return fail("the file cannot be read");
  m_file = std::move(file);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return fail("out of memory");
  m_io = avio_alloc_context(buffer, kIoBufferSize, 0, m_file.get(), &ReadPacket, nullptr, &SeekFile);
  if (!m_io) {
    // Without a context nobody has taken over the buffer, so Close could not free it.
    av_free(buffer);
    return fail("out of memory");
  }
  m_format = avformat_alloc_context();
  if (!m_format) return fail("out of memory");
  m_format->pb = m_io;
  m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Limits the probing of the streams to two seconds of the movie.
  m_format->max_analyze_duration = 2 * AV_TIME_BASE;
  // Naming the demuxer turns off format detection, so another container is refused even if FFmpeg
  // could read it.
  const AVInputFormat* avi = av_find_input_format("avi");
  if (!avi) return fail("this FFmpeg has no AVI reader");
  if (avformat_open_input(&m_format, nullptr, avi, nullptr) < 0) {
    m_format = nullptr;  // freed by the failed open
    return fail("not an AVI file");
  }
  if (avformat_find_stream_info(m_format, nullptr) < 0) return fail("the AVI streams cannot be read");

  int video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video >= 0) {
    // A picture size out of range leaves m_video null, and the movie can still play as sound
    // alone.
    const AVCodecParameters* p = m_format->streams[video]->codecpar;
    if (p->width > 0 && p->height > 0 && p->width <= kMaxSide && p->height <= kMaxSide &&
        OpenStream(video, &m_video))
      m_videoIndex = video;
  }
  int audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio >= 0 && OpenStream(audio, &m_audio)) m_audioIndex = audio;
  if (!m_video && !m_audio) return fail("no video or audio stream that can be decoded");

  m_frame = av_frame_alloc();
  m_packet = av_packet_alloc();
  if (!m_frame || !m_packet) return fail("out of memory");
  return true;
}

bool CAviDecoder::OpenStream(int index, AVCodecContext** context) {
  const AVCodecParameters* params = m_format->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(params->codec_id);
  if (!codec) return false;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return false;
  // One thread: the movie's own decoding thread is the only one, and pictures come out in
  // order without the delay of frame threading.
  c->thread_count = 1;
  // The size check in Open sees just the header; this makes the decoder itself refuse larger
  // pictures, up to 4096 * 4096 = 16777216 pixels being allowed.
  c->max_pixels = static_cast<int64_t>(kMaxSide) * kMaxSide;
  if (avcodec_parameters_to_context(c, params) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return false;
  }
  // Lets the decoder interpret packet times in the units of the stream.
  c->pkt_timebase = m_format->streams[index]->time_base;
  *context = c;
  return true;
}

int32_t CAviDecoder::GetSourceWidth() const { return m_video ? m_video->width : 0; }
int32_t CAviDecoder::GetSourceHeight() const { return m_video ? m_video->height : 0; }

double CAviDecoder::GetFrameRate() const {
  if (!m_video) return 0;
  AVRational r = m_format->streams[m_videoIndex]->avg_frame_rate;
  // The average rate can be missing from the stream data; the base rate then stands in for it.
  if (r.num <= 0 || r.den <= 0) r = m_format->streams[m_videoIndex]->r_frame_rate;
  return r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
}

bool CAviDecoder::SetVideoOutput(int32_t width, int32_t height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return false;
  // One zero side clears both, so 640 x 0 becomes 0 x 0 and EmitVideo needs to test the width
  // alone. A size that is refused leaves the previous one in force.
  m_outWidth = width == 0 || height == 0 ? 0 : width;
  m_outHeight = m_outWidth ? height : 0;
  return true;
}

void CAviDecoder::SetAudioOutput(uint32_t rate) {
  // A rate above the limit turns the sound off instead of being lowered to it.
  m_outRate = rate <= static_cast<uint32_t>(kMaxSampleRate) ? rate : 0;
}

AviStep CAviDecoder::Step(std::vector<AviVideoFrame>& video, std::vector<int16_t>& audio) {
  if (!m_format) return AviStep::kError;
  // Once ended, the file is not read again.
  if (m_ended) return m_decodedFrames ? AviStep::kEnd : AviStep::kError;
  int r = av_read_frame(m_format, m_packet);
  // No packet was available yet; the caller simply steps again.
  if (r == AVERROR(EAGAIN)) return AviStep::kData;
  if (r < 0) return Finish(video, audio);
  // Packets of other streams are dropped, as are sound packets while the output rate is 0.
  if (m_packet->stream_index == m_videoIndex) DecodeVideo(m_packet, video);
  else if (m_packet->stream_index == m_audioIndex && m_outRate) DecodeAudio(m_packet, audio);
  // The packet object is reused by the next read, so its data must be released here.
  av_packet_unref(m_packet);
  // The run is counted over both streams: one accepted sound packet also forgives the refused
  // pictures before it.
  if (m_failedPackets >= kMaxFailedPackets) {
    m_ended = true;
    return AviStep::kError;
  }
  return AviStep::kData;
}

AviStep CAviDecoder::Finish(std::vector<AviVideoFrame>& video, std::vector<int16_t>& audio) {
  // The decoders hand out what they still hold, then the resampler its tail.
  if (m_video) DecodeVideo(nullptr, video);
  if (m_audio && m_outRate) DecodeAudio(nullptr, audio);
  if (m_swr) {
    int room = swr_get_out_samples(m_swr, 0);
    if (room > 0) {
      size_t old = audio.size();
      // The room is per channel, hence the factor 2. With 100 values present, room for 64 and 40
      // delivered, the vector grows to 228 and is cut back to 180.
      audio.resize(old + 2 * static_cast<size_t>(room));
      auto* out = reinterpret_cast<uint8_t*>(audio.data() + old);
      int n = swr_convert(m_swr, &out, room, nullptr, 0);
      audio.resize(old + 2 * static_cast<size_t>(std::max(n, 0)));
    }
  }
  m_ended = true;
  return m_decodedFrames ? AviStep::kEnd : AviStep::kError;
}

void CAviDecoder::Decode(AVCodecContext* context, AVPacket* packet, const std::function<bool(AVFrame*)>& emit) {
  int r = avcodec_send_packet(context, packet);
  // EAGAIN means the decoder has frames waiting and EOF that it was already flushed; neither is a
  // bad packet, so the frames are still collected.
  if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_EOF) {
    ++m_failedPackets;
    return;
  }
  bool gave = false;
  while (avcodec_receive_frame(context, m_frame) >= 0) {
    // `emit` stands first so that it runs for every frame; the other way round, the first success
    // would skip the rest.
    gave = emit(m_frame) || gave;
    av_frame_unref(m_frame);
  }
  if (gave || r >= 0) m_failedPackets = 0;
}

void CAviDecoder::DecodeVideo(AVPacket* packet, std::vector<AviVideoFrame>& video) {
  Decode(m_video, packet, [&](AVFrame* frame) {
    EmitVideo(frame, video);
    // A picture counts as given even when no output size is set or scaling fails.
    return true;
  });
}

void CAviDecoder::EmitVideo(AVFrame* frame, std::vector<AviVideoFrame>& video) {
  ++m_decodedFrames;
  // Time of the picture: its stamp from the first one on, or one frame after the last.
  double rate = GetFrameRate();
  // 25 frames per second give 40 ms, 30000/1001 give 33; an unknown rate is taken as 25.
  int64_t step = rate > 0 ? static_cast<int64_t>(1000.0 / rate) : 40;
  int64_t timeMs = m_lastTimeMs < 0 ? 0 : m_lastTimeMs + step;
  int64_t pts = frame->best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE) {
    // The first stamp becomes time 0. With a time base of 1/25 and a first stamp of 10, stamp 35
    // is 25 units later, or 1000 ms.
    if (m_firstPts == INT64_MIN) m_firstPts = pts;
    int64_t delta = 0;
    // A damaged stamp can lie so far away that the difference does not fit 64 bits; it then counts
    // as 0 and is raised to the last time below.
    if (pts > m_firstPts && !__builtin_sub_overflow(pts, m_firstPts, &delta))
      timeMs = av_rescale_q(delta, m_format->streams[m_videoIndex]->time_base, AVRational{1, 1000});
    else
      timeMs = 0;
  }
  // Times never run backwards: an early stamp repeats the time of the previous picture.
  if (timeMs < m_lastTimeMs) timeMs = m_lastTimeMs;
  // After a picture at 1000 ms, a stamp of 60000 ms is cut to 6000.
  if (m_lastTimeMs >= 0 && timeMs > m_lastTimeMs + kMaxFrameGapMs) timeMs = m_lastTimeMs + kMaxFrameGapMs;
  m_lastTimeMs = timeMs;
  // The count and the clock have already moved on, so a movie played without pictures still counts
  // as decoded.
  if (!m_outWidth) return;
  if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxSide || frame->height > kMaxSide ||
      frame->format < 0)
    return;
  // Returns the same scaler while size and pixel format stay equal and replaces it when they
  // change, so the old pointer must not be used afterwards.
  m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                               m_outWidth, m_outHeight, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr,
                               nullptr);
  if (!m_sws) return;
  AviVideoFrame out;
  out.timeMs = timeMs;
  out.pixels.resize(static_cast<size_t>(m_outWidth) * m_outHeight * 4);
  uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {m_outWidth * 4, 0, 0, 0};
  if (sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, planes, pitches) <= 0) return;
  video.push_back(std::move(out));
}

void CAviDecoder::DecodeAudio(AVPacket* packet, std::vector<int16_t>& audio) {
  Decode(m_audio, packet, [&](AVFrame* frame) { return EmitAudio(frame, audio); });
}

bool CAviDecoder::EmitAudio(AVFrame* frame, std::vector<int16_t>& audio) {
  int channels = frame->ch_layout.nb_channels;
  if (channels < 1 || channels > kMaxChannels || frame->sample_rate <= 0 ||
      frame->sample_rate > kMaxSampleRate || frame->nb_samples <= 0 || frame->format < 0)
    return false;
  AVChannelLayout in{};
  // The resampler needs a speaker layout; when the stream gives just a channel count, the usual
  // layout for that count is assumed.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, channels);
  else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0) return false;
  // A new resampler whenever the input format changes (a stream may switch mid-way).
  if (m_swr) {
    int64_t rate = 0, fmt = 0;
    AVChannelLayout now{};
    av_opt_get_int(m_swr, "in_sample_rate", 0, &rate);
    av_opt_get_int(m_swr, "in_sample_fmt", 0, &fmt);
    av_opt_get_chlayout(m_swr, "in_chlayout", 0, &now);
    bool same = rate == frame->sample_rate && fmt == frame->format && av_channel_layout_compare(&now, &in) == 0;
    av_channel_layout_uninit(&now);
    if (!same) swr_free(&m_swr);
  }
  if (!m_swr) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(m_outRate), &in,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
        swr_init(m_swr) < 0) {
      // Resets m_swr to null, so the next frame tries again with a new resampler.
      swr_free(&m_swr);
      av_channel_layout_uninit(&in);
      return false;
    }
  }
  // A layout may own memory, so this copy is released once the resampler has been set up.
  av_channel_layout_uninit(&in);
  // An upper bound that includes samples the resampler still holds from earlier frames; the vector
  // is cut to the real number after the conversion.
  int room = swr_get_out_samples(m_swr, frame->nb_samples);
  if (room <= 0) return false;
  size_t old = audio.size();
  audio.resize(old + 2 * static_cast<size_t>(room));
  auto* out = reinterpret_cast<uint8_t*>(audio.data() + old);
  int n = swr_convert(m_swr, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  audio.resize(old + 2 * static_cast<size_t>(std::max(n, 0)));
  // Samples may stay inside the resampler for now; such a frame is not counted as decoded.
  if (n <= 0) return false;
  ++m_decodedFrames;
  return true;
}

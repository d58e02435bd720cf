// Movie pictures and sound through FFmpeg. Each MovieVideo and MovieAudio owns its own format
// and decoder contexts, so the two may be used from different threads.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/files.h"
#include "platform/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {
namespace {

// The header list lies at the start of the file; writers of large files pad it, but never
// beyond this.
constexpr size_t HEADER_READ_LIMIT = 1u << 20;

void quiet_ffmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// A movie is a data file like any other: its name goes through the same resolver and its
// refusals, so a data root of "..\" cannot reach outside the data folder.
std::optional<std::string> host_path(const std::string& name) { return resolve_read_path(name.c_str()); }

bool read_headers_of(const std::string& path, AviHeaders* headers, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes(HEADER_READ_LIMIT);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (!read_avi_headers(bytes, headers, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// The index (in file order, which is FFmpeg's stream order for AVI) of the first stream of
// the type; -1 when none.
int find_stream(const AviHeaders& headers, uint32_t type) {
  for (size_t i = 0; i < headers.streams.size(); ++i) {
    if (headers.streams[i].info.type == type) return static_cast<int>(i);
  }
  return -1;
}

// One opened stream: the demuxer and a decoder of its own.
struct Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool input_done = false;   // the demuxer has no more packets (the decoder was drained)
  bool output_done = false;  // the decoder has given its last frame

  ~Decoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool open(const std::string& path, int stream_index, AVMediaType type, std::string* error) {
    quiet_ffmpeg();
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
      *error = "FFmpeg cannot open " + path;
      return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0 || stream_index < 0 ||
        stream_index >= static_cast<int>(format->nb_streams) ||
        format->streams[stream_index]->codecpar->codec_type != type) {
      *error = path + ": FFmpeg does not find the stream";
      return false;
    }
    stream = stream_index;
    // Only this stream's packets are wanted.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (decoder == nullptr) {
      *error = path + ": no decoder for the stream";
      return false;
    }
    codec = avcodec_alloc_context3(decoder);
    if (codec == nullptr || avcodec_parameters_to_context(codec, par) < 0) {
      *error = path + ": cannot set up the decoder";
      return false;
    }
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0) {
      *error = path + ": the decoder does not open";
      return false;
    }
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (packet == nullptr || frame == nullptr) {
      *error = "out of memory";
      return false;
    }
    return true;
  }

  // Back to the first packet, for decoding from the start again.
  bool rewind() {
    if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format, stream, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
      return false;
    }
    avcodec_flush_buffers(codec);
    input_done = false;
    output_done = false;
    return true;
  }

  // The next decoded frame into `frame`; false once the stream is over (or broken).
  bool next_frame() {
    while (!output_done) {
      int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      if (got == AVERROR_EOF) {
        output_done = true;
        break;
      }
      if (got != AVERROR(EAGAIN)) {
        output_done = true;
        break;
      }
      if (input_done) {
        output_done = true;
        break;
      }
      int read = av_read_frame(format, packet);
      if (read < 0) {
        input_done = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index == stream) {
        // A damaged packet is dropped; the decoder goes on with the next.
        avcodec_send_packet(codec, packet);
      }
      av_packet_unref(packet);
    }
    return false;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures

struct MovieVideo::Impl {
  AviStreamInfo info;
  AviVideoFormat format;
  int width = 0, height = 0;
  int out_width = 0, out_height = 0;
  Decoder decoder;
  SwsContext* scaler = nullptr;
  int scaler_from[3] = {0, 0, -1};
  int scaler_to[2] = {0, 0};
  int32_t next_index = 0;         // the index the next decoded frame gets when it has no time stamp
  int32_t current_index = -1;     // the frame now held in `picture`, -1 for none
  std::vector<uint8_t> picture;   // out_width x out_height RGB565, packed
  std::vector<uint8_t> expanded;  // a palette frame looked up, before scaling

  ~Impl() { sws_freeContext(scaler); }

  int32_t index_of(const AVFrame* f) const {
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return next_index;
    const AVStream* st = decoder.format->streams[decoder.stream];
    if (st->start_time != AV_NOPTS_VALUE) ts -= st->start_time;
    // The demuxer's time base is the stream's scale / rate, so a time stamp is a frame number.
    AVRational frame_base{static_cast<int>(info.scale), static_cast<int>(info.rate)};
    if (info.scale > 0 && info.rate > 0 && info.rate <= INT32_MAX && info.scale <= INT32_MAX) {
      ts = av_rescale_q(ts, st->time_base, frame_base);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(ts, 0, INT32_MAX));
  }

  // The scaler is made anew when the source or the output changes. Dithering is off: a flat
  // colour must stay one RGB565 value.
  bool make_scaler(int src_width, int src_height, int src_format) {
    if (scaler != nullptr && scaler_from[0] == src_width && scaler_from[1] == src_height &&
        scaler_from[2] == src_format && scaler_to[0] == out_width && scaler_to[1] == out_height) {
      return true;
    }
    sws_freeContext(scaler);
    scaler = sws_alloc_context();
    if (scaler == nullptr) return false;
    bool same_size = src_width == out_width && src_height == out_height;
    av_opt_set_int(scaler, "srcw", src_width, 0);
    av_opt_set_int(scaler, "srch", src_height, 0);
    av_opt_set_int(scaler, "src_format", src_format, 0);
    av_opt_set_int(scaler, "dstw", out_width, 0);
    av_opt_set_int(scaler, "dsth", out_height, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_RGB565LE, 0);
    av_opt_set_int(scaler, "sws_flags", same_size ? SWS_POINT : SWS_BILINEAR, 0);
    av_opt_set(scaler, "sws_dither", "none", 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
      sws_freeContext(scaler);
      scaler = nullptr;
      return false;
    }
    scaler_from[0] = src_width;
    scaler_from[1] = src_height;
    scaler_from[2] = src_format;
    scaler_to[0] = out_width;
    scaler_to[1] = out_height;
    return true;
  }

  bool convert(const AVFrame* f) {
    picture.assign(static_cast<size_t>(out_width) * out_height * 2, 0);
    uint8_t* dst[4] = {picture.data(), nullptr, nullptr, nullptr};
    int dst_pitch[4] = {out_width * 2, 0, 0, 0};
    if (f->format != AV_PIX_FMT_PAL8) {
      if (!make_scaler(f->width, f->height, f->format)) return false;
      return sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, dst_pitch) == out_height;
    }
    // Palette pictures are looked up here: the scaler's route for them goes through YUV and
    // would change flat colours.
    const auto* palette = reinterpret_cast<const uint32_t*>(f->data[1]);
    const bool same_size = f->width == out_width && f->height == out_height;
    std::vector<uint8_t>& target = same_size ? picture : expanded;
    target.resize(static_cast<size_t>(f->width) * f->height * 2);
    for (int y = 0; y < f->height; ++y) {
      const uint8_t* src = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
      uint8_t* row = target.data() + static_cast<size_t>(y) * f->width * 2;
      for (int x = 0; x < f->width; ++x) {
        uint32_t argb = palette[src[x]];
        auto v = static_cast<uint16_t>(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 |
                                       ((argb >> 3) & 0x1F));
        row[2 * x] = static_cast<uint8_t>(v & 0xFF);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
    if (same_size) return true;
    if (!make_scaler(f->width, f->height, AV_PIX_FMT_RGB565LE)) return false;
    const uint8_t* src[4] = {expanded.data(), nullptr, nullptr, nullptr};
    int src_pitch[4] = {f->width * 2, 0, 0, 0};
    return sws_scale(scaler, src, src_pitch, 0, f->height, dst, dst_pitch) == out_height;
  }

  bool reach(int32_t frame) {
    if (current_index == frame) return true;
    if (current_index > frame || (current_index < 0 && next_index > 0)) {
      if (!decoder.rewind()) return false;
      next_index = 0;
      current_index = -1;
    }
    while (decoder.next_frame()) {
      int32_t index = index_of(decoder.frame);
      next_index = index + 1;
      if (index < frame) continue;
      // A frame that the file left out is shown as the one that follows it.
      bool ok = convert(decoder.frame);
      current_index = ok ? frame : -1;
      return ok;
    }
    return false;
  }
};

MovieVideo::MovieVideo(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieVideo::~MovieVideo() = default;

std::unique_ptr<MovieVideo> MovieVideo::open(const std::string& name, std::string* error,
                                             MovieOpenFailure* failure) {
  // Until the stream is found, a failure means there is no such movie; after it, that it
  // cannot be decoded.
  MovieOpenFailure ignored;
  if (failure == nullptr) failure = &ignored;
  *failure = MovieOpenFailure::not_found;
  auto path = host_path(name);
  if (!path) {
    *error = "cannot find " + name;
    return nullptr;
  }
  AviHeaders headers;
  if (!read_headers_of(*path, &headers, error)) return nullptr;
  int index = find_stream(headers, FOURCC_VIDS);
  if (index < 0) {
    *error = *path + ": no video stream";
    return nullptr;
  }
  *failure = MovieOpenFailure::cannot_decode;
  auto impl = std::make_unique<Impl>();
  impl->info = headers.streams[index].info;
  auto format = parse_video_format(headers.streams[index].format);
  if (!format || format->width <= 0 || format->height == 0 || format->width > 4096 || format->height > 4096 ||
      format->height < -4096) {
    *error = *path + ": bad picture format";
    return nullptr;
  }
  impl->format = *format;
  impl->width = format->width;
  impl->height = format->height < 0 ? -format->height : format->height;
  impl->out_width = impl->width;
  impl->out_height = impl->height;
  if (!impl->decoder.open(*path, index, AVMEDIA_TYPE_VIDEO, error)) return nullptr;
  *failure = MovieOpenFailure::none;
  return std::unique_ptr<MovieVideo>(new MovieVideo(std::move(impl)));
}

const AviStreamInfo& MovieVideo::info() const { return impl_->info; }
const AviVideoFormat& MovieVideo::format() const { return impl_->format; }
int MovieVideo::width() const { return impl_->width; }
int MovieVideo::height() const { return impl_->height; }
int MovieVideo::output_width() const { return impl_->out_width; }
int MovieVideo::output_height() const { return impl_->out_height; }

void MovieVideo::set_output_size(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (width == impl_->out_width && height == impl_->out_height) return;
  impl_->out_width = width;
  impl_->out_height = height;
  // The picture held is of the old size: the next request decodes from the start again.
  if (impl_->current_index >= 0) {
    impl_->current_index = -1;
    impl_->next_index = std::max(impl_->next_index, 1);
  }
}

bool MovieVideo::decode_rgb565(int32_t frame, uint8_t* pixels, int pitch) {
  if (frame < 0 || static_cast<uint32_t>(frame) >= impl_->info.length || pixels == nullptr) return false;
  if (!impl_->reach(frame)) return false;
  const int row = impl_->out_width * 2;
  for (int y = 0; y < impl_->out_height; ++y) {
    std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch,
                impl_->picture.data() + static_cast<size_t>(y) * row, static_cast<size_t>(row));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sound

struct MovieAudio::Impl {
  AviStreamInfo info;
  AviAudioFormat format;
  AviAudioFormat out;
  Decoder decoder;
  SwrContext* resampler = nullptr;
  std::vector<uint8_t> pending;  // decoded output bytes from `position` on
  uint64_t position = 0;
  bool finished = false;

  ~Impl() { swr_free(&resampler); }

  bool make_resampler() {
    swr_free(&resampler);
    AVChannelLayout in_layout;
    if (av_channel_layout_copy(&in_layout, &decoder.codec->ch_layout) < 0) return false;
    if (in_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in_layout, in_layout.nb_channels);
    AVChannelLayout out_layout;
    av_channel_layout_default(&out_layout, out.channels);
    AVSampleFormat out_fmt = out.bits_per_sample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    int result =
        swr_alloc_set_opts2(&resampler, &out_layout, out_fmt, static_cast<int>(out.samples_per_sec),
                            &in_layout, decoder.codec->sample_fmt, decoder.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_uninit(&out_layout);
    return result >= 0 && swr_init(resampler) >= 0;
  }

  // Decodes one more frame of sound onto `pending`; false at the end.
  bool decode_more() {
    if (finished) return false;
    if (!decoder.next_frame()) {
      finished = true;
      return false;
    }
    const AVFrame* f = decoder.frame;
    int capacity = swr_get_out_samples(resampler, f->nb_samples);
    if (capacity <= 0) return true;
    size_t start = pending.size();
    pending.resize(start + static_cast<size_t>(capacity) * out.block_align);
    uint8_t* dst[1] = {pending.data() + start};
    int made =
        swr_convert(resampler, dst, capacity, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    pending.resize(start + static_cast<size_t>(std::max(made, 0)) * out.block_align);
    return true;
  }

  bool rewind() {
    pending.clear();
    position = 0;
    finished = false;
    return decoder.rewind() && make_resampler();
  }
};

MovieAudio::MovieAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieAudio::~MovieAudio() = default;

std::unique_ptr<MovieAudio> MovieAudio::open(const std::string& name, std::string* error,
                                             MovieOpenFailure* failure) {
  // Until the stream is found, a failure means there is no such movie; after it, that it
  // cannot be decoded.
  MovieOpenFailure ignored;
  if (failure == nullptr) failure = &ignored;
  *failure = MovieOpenFailure::not_found;
  auto path = host_path(name);
  if (!path) {
    *error = "cannot find " + name;
    return nullptr;
  }
  AviHeaders headers;
  if (!read_headers_of(*path, &headers, error)) return nullptr;
  int index = find_stream(headers, FOURCC_AUDS);
  if (index < 0) {
    *error = *path + ": no audio stream";
    return nullptr;
  }
  *failure = MovieOpenFailure::cannot_decode;
  auto impl = std::make_unique<Impl>();
  impl->info = headers.streams[index].info;
  auto format = parse_audio_format(headers.streams[index].format);
  if (!format || format->channels == 0 || format->samples_per_sec == 0 || format->samples_per_sec > 384000) {
    *error = *path + ": bad sound format";
    return nullptr;
  }
  impl->format = *format;
  if (!impl->decoder.open(*path, index, AVMEDIA_TYPE_AUDIO, error)) return nullptr;
  AviAudioFormat& out = impl->out;
  out.format_tag = 1;
  out.channels = static_cast<uint16_t>(std::min<int>(2, impl->decoder.codec->ch_layout.nb_channels));
  if (out.channels == 0) out.channels = 1;
  out.samples_per_sec = static_cast<uint32_t>(impl->decoder.codec->sample_rate);
  out.bits_per_sample = format->bits_per_sample == 8 ? 8 : 16;
  out.block_align = static_cast<uint16_t>(out.channels * out.bits_per_sample / 8);
  out.avg_bytes_per_sec = out.samples_per_sec * out.block_align;
  if (!impl->make_resampler()) {
    *error = *path + ": cannot convert the sound";
    return nullptr;
  }
  *failure = MovieOpenFailure::none;
  return std::unique_ptr<MovieAudio>(new MovieAudio(std::move(impl)));
}

const AviStreamInfo& MovieAudio::info() const { return impl_->info; }
const AviAudioFormat& MovieAudio::format() const { return impl_->format; }
const AviAudioFormat& MovieAudio::output_format() const { return impl_->out; }

size_t MovieAudio::read(uint64_t offset, uint8_t* out, size_t size) {
  Impl& s = *impl_;
  if (out == nullptr || size == 0) return 0;
  offset -= offset % s.out.block_align;
  if (offset < s.position && !s.rewind()) {
    std::memset(out, pcm_silence(s.out.bits_per_sample), size);
    return 0;
  }
  while (s.position + s.pending.size() < offset + size && s.decode_more()) {
    // Keep only what this read and the ones after it need.
    if (s.position + s.pending.size() <= offset) {
      s.position += s.pending.size();
      s.pending.clear();
    }
  }
  size_t real = 0;
  if (offset >= s.position) {
    size_t skip = static_cast<size_t>(std::min<uint64_t>(offset - s.position, s.pending.size()));
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<ptrdiff_t>(skip));
    s.position += skip;
    if (s.position == offset) {
      real = std::min(size, s.pending.size());
      std::memcpy(out, s.pending.data(), real);
    }
  }
  std::memset(out + real, pcm_silence(s.out.bits_per_sample), size - real);
  return real;
}

}  // namespace platform

/*
 * Renders a video and an optional sound track from parameters and muxes them through FFmpeg into
 * one file. Writer owns the FFmpeg objects, and its methods fill one shared frame, send it to an
 * encoder and pass the resulting packets to the muxer. WriteSyntheticVideo drives it in a fixed
 * order: add streams, write the header, alternate pictures with the sound that belongs to them,
 * drain the encoders, write the trailer. The result is built under a temporary name and renamed
 * last, so path receives only a finished file.
 */
#include "Platform/Video/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

struct Stream {
  AVStream* stream = nullptr;
  AVCodecContext* ctx = nullptr;
};

// Lives on the stack of WriteSyntheticVideo, so each early return there releases whatever was
// allocated so far. The error pointer is borrowed and may be null.
struct Writer {
  AVFormatContext* out = nullptr;
  Stream video, audio;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  std::string* error = nullptr;

  ~Writer() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video.ctx);
    avcodec_free_context(&audio.ctx);
    if (out) {
      // The I/O handle has to be closed while the format context that holds it still exists. It is
      // already null after a successful run, which closes it before renaming.
      if (out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  }

  bool Fail(const std::string& why) {
    if (error) *error = why;
    return false;
  }

  bool AddStream(Stream& s, const std::string& codecName, const VideoWriterParams& p, bool isVideo) {
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName.c_str());
    if (!codec) return Fail("no encoder " + codecName);
    s.stream = avformat_new_stream(out, nullptr);
    s.ctx = avcodec_alloc_context3(codec);
    if (!s.stream || !s.ctx) return Fail("out of memory");
    AVCodecContext* c = s.ctx;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    c->thread_count = 1;
    if (isVideo) {
      c->width = static_cast<int>(p.width);
      c->height = static_cast<int>(p.height);
      c->time_base = AVRational{1, static_cast<int>(p.frameRate)};
      c->framerate = AVRational{static_cast<int>(p.frameRate), 1};
      c->gop_size = static_cast<int>(p.keyInterval);
      c->max_b_frames = 0;
      c->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
      c->flags |= AV_CODEC_FLAG_QSCALE;
      c->global_quality = FF_QP2LAMBDA * p.quality;
    } else {
      c->sample_rate = static_cast<int>(p.sampleRate);
      av_channel_layout_default(&c->ch_layout, static_cast<int>(p.channels));
      c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
      c->time_base = AVRational{1, static_cast<int>(p.sampleRate)};
      // Quality-driven where the encoder allows it (Vorbis), so any rate and channel count work.
      c->flags |= AV_CODEC_FLAG_QSCALE;
      c->global_quality = FF_QP2LAMBDA * 4;
    }
    // Has to be set before avcodec_open2, because the encoder decides while opening whether its
    // headers go into extradata, which the next step copies to the stream for the muxer.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) return Fail("cannot open encoder " + codecName);
    if (avcodec_parameters_from_context(s.stream->codecpar, c) < 0) return Fail("bad encoder parameters");
    // This is only a request: the muxer may choose another time base when the header is written,
    // so Encode rescales the timestamps.
    s.stream->time_base = c->time_base;
    if (isVideo) s.stream->avg_frame_rate = c->framerate;
    return true;
  }

  // Sends a frame (or nullptr to drain) and writes what comes out.
  bool Encode(Stream& s, AVFrame* f) {
    if (avcodec_send_frame(s.ctx, f) < 0) return Fail("encoder refused a frame");
    for (;;) {
      int r = avcodec_receive_packet(s.ctx, packet);
      // EAGAIN means the encoder wants more input, EOF that a drain is complete. Both end this
      // call normally, possibly without a packet written.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail("encoding failed");
      // Encoder ticks become stream ticks. At 10 frames per second picture 3 has pts 3, which
      // becomes 300 if the muxer chose 1/1000 second.
      av_packet_rescale_ts(packet, s.ctx->time_base, s.stream->time_base);
      packet->stream_index = s.stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return Fail("cannot write a packet");
    }
  }

  bool VideoFrame(const VideoWriterParams& p, uint32_t index) {
    AVCodecContext* c = video.ctx;
    // The frame is shared by pictures and sound, and the encoder may still hold a reference to the
    // last buffer. Dropping ours and allocating anew avoids overwriting data in use, but also
    // clears the fields, so they are all set again.
    av_frame_unref(frame);
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    if (av_frame_get_buffer(frame, 0) < 0) return Fail("out of memory");
    // With three colours, picture 4 takes colour 4 % 3 = 1. An empty list gives black.
    uint32_t rgb = p.colours.empty() ? 0 : p.colours[index % p.colours.size()];
    std::vector<uint8_t> bgra(static_cast<size_t>(p.width) * p.height * 4);
    if (p.paint) p.paint(index, bgra.data());
    else for (size_t i = 0; i < bgra.size(); i += 4) {
      bgra[i] = static_cast<uint8_t>(rgb);
      bgra[i + 1] = static_cast<uint8_t>(rgb >> 8);
      bgra[i + 2] = static_cast<uint8_t>(rgb >> 16);
      bgra[i + 3] = 255;
    }
    // The converter is kept between pictures and rebuilt only if size or format changes. The
    // bit-exact flags keep the converted pixels reproducible.
    sws = sws_getCachedContext(sws, c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt,
                               SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!sws) return Fail("no conversion to the encoder's pixel format");
    const uint8_t* src[4] = {bgra.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {static_cast<int>(p.width * 4), 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, c->height, frame->data, frame->linesize);
    // Counts in units of the encoder's time base, one frame period each.
    frame->pts = index;
    frame->quality = c->global_quality;
    return Encode(video, frame);
  }

  bool AudioFrame(const VideoWriterParams& p, int64_t first, int count) {
    AVCodecContext* c = audio.ctx;
    av_frame_unref(frame);
    frame->format = c->sample_fmt;
    frame->nb_samples = count;
    frame->sample_rate = c->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &c->ch_layout) < 0) return Fail("out of memory");
    if (av_frame_get_buffer(frame, 0) < 0) return Fail("out of memory");
    int channels = c->ch_layout.nb_channels;
    auto fmt = static_cast<AVSampleFormat>(c->sample_fmt);
    bool planar = av_sample_fmt_is_planar(fmt);
    // Dividing by the number of tones keeps their sum within the amplitude: two tones at 0.5
    // contribute at most 0.25 each.
    double scale = p.tones.empty() ? 0.0 : p.amplitude / static_cast<double>(p.tones.size());
    for (int i = 0; i < count; ++i) {
      // Time comes from the absolute sample position, not from the block, so the sine waves
      // continue without a jump between blocks.
      double t = static_cast<double>(first + i) / p.sampleRate;
      double v = 0;
      for (double hz : p.tones) v += std::sin(2.0 * std::numbers::pi * hz * t);
      v *= scale;
      for (int ch = 0; ch < channels; ++ch) {
        if (!p.samples.empty()) {
          // The given track, silence past its end.
          const size_t at = static_cast<size_t>(first + i) * p.channels + (static_cast<uint32_t>(ch) % p.channels);
          v = at < p.samples.size() ? p.samples[at] / 32768.0 : 0.0;
        }
        int plane = planar ? ch : 0;
        // Planar formats have one buffer per channel, packed ones interleave them: in stereo,
        // sample 3 of channel 1 goes to slot 3 * 2 + 1 = 7.
        int slot = planar ? i : i * channels + ch;
        // Folding planar formats into their packed twins lets one case serve both, since plane and
        // slot already account for the layout.
        switch (av_get_packed_sample_fmt(fmt)) {
          case AV_SAMPLE_FMT_S16:
            reinterpret_cast<int16_t*>(frame->data[plane])[slot] = static_cast<int16_t>(std::lround(v * 32767));
            break;
          case AV_SAMPLE_FMT_S32:
            reinterpret_cast<int32_t*>(frame->data[plane])[slot] = static_cast<int32_t>(std::lround(v * 2147483647.0));
            break;
          case AV_SAMPLE_FMT_FLT:
            reinterpret_cast<float*>(frame->data[plane])[slot] = static_cast<float>(v);
            break;
          default:
            return Fail("unsupported sample format of the audio encoder");
        }
      }
    }
    frame->pts = first;
    return Encode(audio, frame);
  }
};

}  // namespace

bool WriteSyntheticVideo(const std::string& path, const VideoWriterParams& p, std::string* error) {
  // Changes FFmpeg's log level for the whole process, not just for this call.
  av_log_set_level(AV_LOG_QUIET);
  Writer w;
  w.error = error;
  // Also keeps a zero frame rate away from the divisions below.
  if (p.width == 0 || p.height == 0 || p.frameRate == 0 || p.frames == 0) return w.Fail("empty video");
  std::string temp = path + ".tmp";
  // The container is named explicitly because the ".tmp" ending says nothing about the format.
  if (avformat_alloc_output_context2(&w.out, nullptr, p.container.c_str(), temp.c_str()) < 0 || !w.out)
    return w.Fail("unknown container " + p.container);
  w.out->flags |= AVFMT_FLAG_BITEXACT;
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet) return w.Fail("out of memory");
  if (!w.AddStream(w.video, p.videoCodec, p, true)) return false;
  bool withAudio = (!p.tones.empty() || !p.samples.empty()) && p.channels > 0;
  if (withAudio && !w.AddStream(w.audio, p.audioCodec, p, false)) return false;
  if (avio_open(&w.out->pb, temp.c_str(), AVIO_FLAG_WRITE) < 0) return w.Fail("cannot create " + temp);
  if (avformat_write_header(w.out, nullptr) < 0) return w.Fail("cannot write the header");

  int64_t totalSamples = static_cast<int64_t>(p.frames) * p.sampleRate / p.frameRate;
  // PCM encoders report a frame size of 0 and take blocks of any length, so 1024 is used for them.
  int chunk = withAudio && w.audio.ctx->frame_size > 0 ? w.audio.ctx->frame_size : 1024;
  int64_t written = 0;
  for (uint32_t i = 0; i < p.frames; ++i) {
    if (!w.VideoFrame(p, i)) return false;
    // Sound up to the end of this frame, in the encoder's frame size.
    int64_t upTo = static_cast<int64_t>(i + 1) * p.sampleRate / p.frameRate;
    // Only whole blocks are sent. At 22050 Hz, 10 frames per second and blocks of 1024, the first
    // picture reaches sample 2205 and gets two blocks (2048 samples); the third waits for the next
    // picture.
    while (withAudio && written + chunk <= upTo) {
      if (!w.AudioFrame(p, written, chunk)) return false;
      written += chunk;
    }
  }
  // In that example, one second leaves 22050 - 21504 = 546 samples. The rest is always shorter
  // than a block, as the loop ended at the same total.
  if (withAudio && written < totalSamples) {
    // The last, shorter block; encoders with a fixed frame size take it only when they say so.
    bool variable = w.audio.ctx->frame_size == 0 ||
                    (w.audio.ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ||
                    (w.audio.ctx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    if (variable && !w.AudioFrame(p, written, static_cast<int>(totalSamples - written))) return false;
  }
  // Packets still held by the encoders have to be written before the trailer closes the file.
  if (!w.Encode(w.video, nullptr)) return false;
  if (withAudio && !w.Encode(w.audio, nullptr)) return false;
  if (av_write_trailer(w.out) < 0) return w.Fail("cannot finish the file");
  // Closing flushes buffered output, so a late write error is noticed before the file gets its
  // final name.
  if (avio_closep(&w.out->pb) < 0) return w.Fail("cannot close " + temp);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return w.Fail("cannot rename " + temp + " to " + path);
  }
  return true;
}

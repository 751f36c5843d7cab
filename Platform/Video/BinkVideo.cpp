/*
 * Plays a video through FFmpeg behind the Bink calls. Opening copies every compressed packet into
 * memory, decodes the first picture and drops the file bytes; later calls work from the stored
 * packets alone. DecodeTo produces the one BGRA picture that BinkCopyToBuffer copies out, and
 * FillAudio produces the PCM that BinkReadAudio drains. A player repeats BinkWait, BinkDoFrame,
 * BinkCopyToBuffer and BinkNextFrame. Frame numbers in the handle count from 1, display indexes
 * inside count from 0. Audio playback state is shared with a sound thread under audioLock, while
 * the video state has no lock and belongs to one thread.
 */
#include "Platform/Video/BinkVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One message per thread: a failure is visible only to the thread that made the call, and a later
// success does not clear it.
thread_local std::string g_lastError;

// Bad files are reported through BinkGetError; FFmpeg's own chatter on stderr is not wanted.
void QuietLibrary() {
  // The log level is global to the process, so it is set once, on the first open.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct MemoryReader {
  std::vector<uint8_t> data;
  size_t pos = 0;
};

// Gives FFmpeg at most what is left and reports the end as AVERROR_EOF, not as a zero-length read.
// Seek keeps pos within the data, so the subtraction cannot wrap.
int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<MemoryReader*>(opaque);
  size_t left = r->data.size() - r->pos;
  if (left == 0) return AVERROR_EOF;
  size_t n = std::min(left, static_cast<size_t>(size));
  std::memcpy(buf, r->data.data() + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(opaque);
  int64_t size = static_cast<int64_t>(r->data.size());
  // AVSEEK_SIZE asks for the total length without moving. AVSEEK_FORCE is only a modifier bit, so
  // it is masked off before the comparison.
  if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size;
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(r->pos); break;
    case SEEK_END: base = size; break;
    default: return -1;
  }
  int64_t target = base + offset;
  // A target equal to size is allowed; the next read then reports the end.
  if (target < 0 || target > size) return -1;
  r->pos = static_cast<size_t>(target);
  return target;
}

// A compressed packet with its own copy of the bytes, so it outlives the demuxer's packet and can
// be sent again after a seek.
struct Packet {
  std::vector<uint8_t> bytes;
  int64_t pts = AV_NOPTS_VALUE;
  int64_t dts = AV_NOPTS_VALUE;
  int64_t duration = 0;
  bool key = false;
};

// Copies into a packet from av_new_packet because decoders may read a little past the end, and
// that call adds the zeroed padding which the vector lacks. The same pkt is reused for each send,
// hence the unref first.
int SendPacket(AVCodecContext* ctx, AVPacket* pkt, const Packet& p) {
  av_packet_unref(pkt);
  if (av_new_packet(pkt, static_cast<int>(p.bytes.size())) < 0) return AVERROR(ENOMEM);
  std::memcpy(pkt->data, p.bytes.data(), p.bytes.size());
  pkt->pts = p.pts;
  pkt->dts = p.dts;
  pkt->duration = p.duration;
  if (p.key) pkt->flags |= AV_PKT_FLAG_KEY;
  return avcodec_send_packet(ctx, pkt);
}

// Playlists and similar formats name further files or URLs; a video comes from its own bytes only.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

}  // namespace

// The state behind one handle. FFmpeg pointers stay null until they are created, so the destructor
// also cleans up after an open that stopped halfway.
struct BinkImpl {
  MemoryReader reader;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  size_t fileSize = 0;

  // Video: every packet is kept (compressed), so any frame can be reached from its key frame.
  AVCodecContext* video = nullptr;
  std::vector<Packet> videoPackets;          // decode order
  std::vector<int> packetDisplay;            // display index of each packet
  std::unordered_map<int64_t, int> ptsToDisplay;
  size_t nextVideoPacket = 0;
  bool videoDrained = false;
  // It is -1 when decoding has just restarted and no picture counts as current.
  int decoded = -1;                          // display index held in bgra
  int outputCount = 0;                       // frames received since the last restart
  int restartDisplay = 0;                    // display index of the packet decoding restarted at
  SwsContext* sws = nullptr;
  std::vector<uint8_t> bgra;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;

  // Timing for BinkWait.
  std::chrono::steady_clock::time_point clockStart;
  // The frame number, counted from 1, that was due at clockStart; BinkWait measures later frames
  // from this pair.
  uint32_t clockFrame = 1;

  // Audio, shared with the sound thread.
  std::mutex audioLock;
  AVCodecContext* audio = nullptr;
  AVRational audioTimeBase{1, 1};
  std::vector<Packet> audioPackets;
  size_t nextAudioPacket = 0;
  bool audioDrained = false;
  SwrContext* swr = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* audioPacket = nullptr;
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  std::vector<int16_t> pcm;  // decoded, not yet read
  size_t pcmPos = 0;
  int64_t skipFrames = 0;    // sample frames to drop after a seek
  // 32768 is unchanged loudness.
  int32_t volume = 32768;
  bool paused = false;

  ~BinkImpl() {
    sws_freeContext(sws);
    swr_free(&swr);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    av_packet_free(&audioPacket);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    // With custom I/O this leaves the AVIOContext alone, so it is freed afterwards, once the
    // format no longer refers to it. The buffer is taken from io->buffer because FFmpeg may have
    // replaced the one given to it at open.
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

namespace {

bool Fail(const std::string& why) {
  g_lastError = why;
  return false;
}

// The game's videos are Matroska files with MPEG-4 pictures and Vorbis or 16-bit PCM sound (the
// media generator writes nothing else): only that demuxer and those decoders are reachable, so a
// hostile file meets little of FFmpeg.
constexpr const char* kVideoContainer = "matroska";
constexpr const char* kDecoderList = "mpeg4,vorbis,pcm_s16le";
struct AllowedDecoder {
  AVCodecID id;
  const char* name;
};
constexpr AllowedDecoder kAllowedDecoders[] = {
    {AV_CODEC_ID_MPEG4, "mpeg4"}, {AV_CODEC_ID_VORBIS, "vorbis"}, {AV_CODEC_ID_PCM_S16LE, "pcm_s16le"}};

// The decoder of the stream when it is one the game's videos use, else null.
const AVCodec* AllowedDecoderFor(const AVStream* stream) {
  // Looked up by name, not by id, because an FFmpeg build can hold several decoders for one id and
  // the whitelist names just these.
  for (const AllowedDecoder& allowed : kAllowedDecoders)
    if (allowed.id == stream->codecpar->codec_id) return avcodec_find_decoder_by_name(allowed.name);
  return nullptr;
}

const char* CodecName(const AVStream* stream) {
  const char* name = avcodec_get_name(stream->codecpar->codec_id);
  return name ? name : "unknown";
}

AVCodecContext* OpenDecoder(AVStream* stream) {
  const AVCodec* codec = AllowedDecoderFor(stream);
  if (!codec) return nullptr;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return nullptr;
  if (avcodec_parameters_to_context(ctx, stream->codecpar) < 0) {
    avcodec_free_context(&ctx);
    return nullptr;
  }
  // Tells the decoder the unit of the packet time stamps, which it needs to work with them.
  ctx->pkt_timebase = stream->time_base;
  ctx->thread_count = 1;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "codec_whitelist", kDecoderList, 0);
  // On failure avcodec_free_context also nulls ctx, so the return below answers null. The
  // dictionary is freed either way, as it may still hold options that were not consumed.
  if (avcodec_open2(ctx, codec, &options) < 0) avcodec_free_context(&ctx);
  av_dict_free(&options);
  return ctx;
}

// Converts the decoder's frame into the BGRA picture.
bool StoreFrame(BinkImpl& d, const BINK& b) {
  // A stream whose picture size changes midway is scaled to the size announced at open.
  AVFrame* f = d.frame;
  // Reuses the scaler while size and format stay the same and replaces it when they change, so the
  // result must always go back into d.sws.
  d.sws = sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                               static_cast<int>(b.Width), static_cast<int>(b.Height),
                               AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d.sws) return false;
  uint8_t* dst[4] = {d.bgra.data(), nullptr, nullptr, nullptr};
  // Rows are packed at Width * 4 bytes; BinkCopyToBuffer relies on that layout.
  int dstStride[4] = {static_cast<int>(b.Width * 4), 0, 0, 0};
  return sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride) > 0;
}

// Finds the display index by time stamp. Without a known stamp it counts outputs from the restart
// point: if decoding restarted at index 12 and three frames have come out, the next one is 15. It
// must therefore run before outputCount is raised.
int DisplayOf(BinkImpl& d, const AVFrame* f) {
  int64_t ts = f->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) ts = f->pts;
  if (ts != AV_NOPTS_VALUE) {
    auto it = d.ptsToDisplay.find(ts);
    if (it != d.ptsToDisplay.end()) return it->second;
  }
  return d.restartDisplay + d.outputCount;
}

// With key frames at display indexes 0, 50 and 100 and want 70, decoding restarts at 50. Packet 0
// is the fallback, which OpenImpl marks as a key frame.
void RestartVideoAt(BinkImpl& d, int want) {
  // The last key frame in decode order whose picture is not after the wanted one.
  size_t start = 0;
  for (size_t i = 0; i < d.videoPackets.size(); ++i)
    if (d.videoPackets[i].key && d.packetDisplay[i] <= want) start = i;
  // Drops the old reference pictures and also ends the drained state; without it a decoder that
  // had reached the end would keep answering AVERROR_EOF.
  avcodec_flush_buffers(d.video);
  d.nextVideoPacket = start;
  d.videoDrained = false;
  d.outputCount = 0;
  d.restartDisplay = d.packetDisplay.empty() ? 0 : d.packetDisplay[start];
  d.decoded = -1;
}

// Decodes forward until the frame with display index want is in bgra.
bool DecodeTo(BinkImpl& d, const BINK& b, int want) {
  // The picture is already there, so asking for the same frame again costs no decoding.
  if (d.decoded == want) return true;
  // The usual step to the next frame skips this scan. For a longer jump from 10 to 60, a key frame
  // at 50 makes a restart cheaper, while one at 100 does not matter and decoding simply runs on.
  if (d.decoded > want || d.decoded < 0 || want - d.decoded > 1) {
    // Forward decoding is only kept when the wanted frame comes before the next key frame.
    bool keyBetween = false;
    for (size_t i = d.nextVideoPacket; i < d.videoPackets.size(); ++i)
      if (d.videoPackets[i].key && d.packetDisplay[i] <= want) keyBetween = true;
    if (d.decoded > want || d.decoded < 0 || keyBetween) RestartVideoAt(d, want);
  }
  for (;;) {
    // Output is taken first and a new packet is sent only when the decoder asks for one with
    // EAGAIN, since one packet need not yield exactly one picture.
    int r = avcodec_receive_frame(d.video, d.frame);
    if (r == 0) {
      int shown = DisplayOf(d, d.frame);
      ++d.outputCount;
      // A later picture is accepted too, so a frame that was lost or damaged is replaced by the
      // next one that decodes. It is recorded as want, which lets playback go on from there.
      if (shown >= want) {
        bool ok = StoreFrame(d, b);
        av_frame_unref(d.frame);
        if (!ok) return false;
        d.decoded = want;
        return true;
      }
      // Earlier pictures are needed only as references, so they are dropped without the cost of
      // conversion.
      av_frame_unref(d.frame);
      continue;
    }
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) return false;
    if (d.nextVideoPacket < d.videoPackets.size()) {
      int s = SendPacket(d.video, d.packet, d.videoPackets[d.nextVideoPacket++]);
      // A damaged packet is skipped and decoding goes on with the next.
      if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) return false;
    } else if (!d.videoDrained) {
      // A null packet marks the end of the input, so the decoder hands out the pictures it still
      // holds back. It is sent once per restart.
      avcodec_send_packet(d.video, nullptr);
      d.videoDrained = true;
    } else {
      return false;
    }
  }
}

// Decodes audio packets until some PCM is waiting. Called with audioLock held.
bool FillAudio(BinkImpl& d) {
  // Returns at once while unread samples remain. It has to loop because a decoded frame can
  // convert to nothing or be dropped entirely after a seek.
  while (d.pcmPos >= d.pcm.size()) {
    d.pcm.clear();
    d.pcmPos = 0;
    int r = avcodec_receive_frame(d.audio, d.audioFrame);
    if (r == 0) {
      // An upper bound in samples per channel; pcm is cut to the real count after the conversion.
      int outMax = swr_get_out_samples(d.swr, d.audioFrame->nb_samples);
      if (outMax <= 0) outMax = d.audioFrame->nb_samples + 32;
      d.pcm.resize(static_cast<size_t>(outMax) * d.channels);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(d.pcm.data())};
      int got = swr_convert(d.swr, out, outMax, const_cast<const uint8_t**>(d.audioFrame->extended_data),
                            d.audioFrame->nb_samples);
      av_frame_unref(d.audioFrame);
      d.pcm.resize(got > 0 ? static_cast<size_t>(got) * d.channels : 0);
      if (d.skipFrames > 0) {
        // The drop can span several frames: with 1500 to skip and frames of 1024, the first goes
        // entirely and 476 more go from the second.
        size_t drop = std::min<size_t>(static_cast<size_t>(d.skipFrames), d.pcm.size() / d.channels);
        d.pcmPos = drop * d.channels;
        d.skipFrames -= static_cast<int64_t>(drop);
      }
      continue;
    }
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) return false;
    if (d.nextAudioPacket < d.audioPackets.size()) {
      int s = SendPacket(d.audio, d.audioPacket, d.audioPackets[d.nextAudioPacket++]);
      if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) return false;
    } else if (!d.audioDrained) {
      avcodec_send_packet(d.audio, nullptr);
      d.audioDrained = true;
    } else {
      return false;
    }
  }
  return true;
}

// Places the sound track at the start of the given frame. Called with audioLock held.
void SeekAudio(BinkImpl& d, const BINK& b, uint32_t frameNum) {
  if (!d.audio) return;
  // Time of the frame in audio samples.
  int64_t target = static_cast<int64_t>(frameNum - 1) * d.sampleRate * b.FrameRateDiv /
                   std::max<uint32_t>(b.FrameRate, 1);
  size_t start = 0;
  int64_t startSample = 0;
  for (size_t i = 0; i < d.audioPackets.size(); ++i) {
    int64_t pts = d.audioPackets[i].pts;
    // A packet without a time stamp cannot be placed, so it is never chosen as the start.
    if (pts == AV_NOPTS_VALUE) continue;
    int64_t s = av_rescale_q(pts, d.audioTimeBase, AVRational{1, static_cast<int>(d.sampleRate)});
    if (s <= target) {
      start = i;
      startSample = s;
    }
  }
  avcodec_flush_buffers(d.audio);
  // Initialising again discards samples the converter still holds from the old position.
  swr_init(d.swr);
  d.nextAudioPacket = start;
  d.audioDrained = false;
  d.pcm.clear();
  d.pcmPos = 0;
  // FillAudio discards the part of the packet before the frame: target 48000 with a packet
  // starting at 47500 skips 500. The lower bound covers a track whose first packet starts after
  // the target.
  d.skipFrames = std::max<int64_t>(0, target - startSample);
}

// On false, audio or swr may already exist; OpenImpl frees them.
bool SetUpAudio(BinkImpl& d, AVStream* stream) {
  d.audio = OpenDecoder(stream);
  if (!d.audio) return false;
  d.audioTimeBase = stream->time_base;
  d.sampleRate = static_cast<uint32_t>(d.audio->sample_rate);
  // Mono stays mono; anything with more channels is mixed to stereo. The rate is not changed, so
  // sample positions in the stream and in pcm agree.
  d.channels = d.audio->ch_layout.nb_channels >= 2 ? 2 : 1;
  if (d.sampleRate == 0 || d.audio->ch_layout.nb_channels <= 0) return false;
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, static_cast<int>(d.channels));
  int r = swr_alloc_set_opts2(&d.swr, &outLayout, AV_SAMPLE_FMT_S16, static_cast<int>(d.sampleRate),
                              &d.audio->ch_layout, d.audio->sample_fmt, d.audio->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&outLayout);
  if (r < 0 || swr_init(d.swr) < 0) return false;
  d.audioFrame = av_frame_alloc();
  d.audioPacket = av_packet_alloc();
  return d.audioFrame && d.audioPacket;
}

// Fills the handle and its state step by step. On false the reason is in g_lastError and whatever
// was built so far is left for BinkClose to free.
bool OpenImpl(BINK& b, BinkImpl& d) {
  QuietLibrary();
  if (d.reader.data.empty()) return Fail("empty file");
  constexpr int kIoBuffer = 32768;
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (!ioBuffer) return Fail("out of memory");
  d.io = avio_alloc_context(ioBuffer, kIoBuffer, 0, &d.reader, ReadPacket, nullptr, Seek);
  if (!d.io) {
    // Until avio_alloc_context succeeds nobody else owns the buffer; afterwards the destructor
    // frees it through io.
    av_free(ioBuffer);
    return Fail("out of memory");
  }
  d.format = avformat_alloc_context();
  if (!d.format) return Fail("out of memory");
  d.format->pb = d.io;
  d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  d.format->io_open = RefuseNestedOpen;
  // No probing: the bytes are read as the game's container or refused.
  const AVInputFormat* container = av_find_input_format(kVideoContainer);
  if (!container) return Fail("no Matroska demuxer in this FFmpeg");
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kVideoContainer, 0);
  av_dict_set(&options, "codec_whitelist", kDecoderList, 0);
  // There is no URL because the bytes come from pb. On failure FFmpeg frees the format context and
  // nulls the pointer, so the destructor does not free it twice.
  const int opened = avformat_open_input(&d.format, nullptr, container, &options);
  av_dict_free(&options);
  if (opened < 0) return Fail("not a Matroska video (the only container the game plays)");
  if (avformat_find_stream_info(d.format, nullptr) < 0) return Fail("cannot read the stream information");

  int vs = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (vs < 0) return Fail("no video stream");
  AVStream* vstream = d.format->streams[vs];
  if (!AllowedDecoderFor(vstream))
    return Fail(std::string("video codec ") + CodecName(vstream) + " refused (the game plays MPEG-4 only)");
  // The limit also bounds the picture buffer: 4096 x 4096 x 4 bytes is 64 MiB.
  if (vstream->codecpar->width <= 0 || vstream->codecpar->height <= 0 ||
      vstream->codecpar->width > 4096 || vstream->codecpar->height > 4096)
    return Fail("unusable picture size");
  d.video = OpenDecoder(vstream);
  if (!d.video) return Fail("no decoder for the video stream");
  int as = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, vs, nullptr, 0);
  AVStream* astream = as >= 0 ? d.format->streams[as] : nullptr;
  if (astream && !SetUpAudio(d, astream)) {
    // A sound track we cannot decode leaves a silent video rather than none.
    avcodec_free_context(&d.audio);
    swr_free(&d.swr);
    astream = nullptr;
  }

  // Read every packet once: the frame count is exact and seeking needs no index in the file.
  AVPacket* pkt = av_packet_alloc();
  if (!pkt) return Fail("out of memory");
  while (av_read_frame(d.format, pkt) >= 0) {
    // Empty packets are left out, since sending one to a decoder can be taken as the end of the
    // stream.
    if (pkt->size > 0 && (pkt->stream_index == vs || (astream && pkt->stream_index == as))) {
      Packet p;
      p.bytes.assign(pkt->data, pkt->data + pkt->size);
      p.pts = pkt->pts;
      p.dts = pkt->dts;
      p.duration = pkt->duration;
      p.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
      (pkt->stream_index == vs ? d.videoPackets : d.audioPackets).push_back(std::move(p));
    }
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  if (d.videoPackets.empty()) return Fail("the video stream holds no frames");
  d.videoPackets.front().key = true;  // decoding always starts somewhere

  // Display order: rank of each packet's time stamp.
  std::vector<std::pair<int64_t, size_t>> order;
  for (size_t i = 0; i < d.videoPackets.size(); ++i) {
    // Falls back from pts to dts, then to the position in the file, so every packet gets a sort
    // key.
    int64_t ts = d.videoPackets[i].pts != AV_NOPTS_VALUE ? d.videoPackets[i].pts : d.videoPackets[i].dts;
    order.emplace_back(ts == AV_NOPTS_VALUE ? static_cast<int64_t>(i) : ts, i);
  }
  // Equal stamps keep decode order, because the packet's position is the second half of the pair.
  std::stable_sort(order.begin(), order.end());
  d.packetDisplay.resize(order.size());
  // Packets stored with stamps 0, 120, 40, 80 get display indexes 0, 3, 1, 2. For a duplicate
  // stamp emplace keeps the first, lowest rank.
  for (size_t rank = 0; rank < order.size(); ++rank) {
    d.packetDisplay[order[rank].second] = static_cast<int>(rank);
    d.ptsToDisplay.emplace(order[rank].first, static_cast<int>(rank));
  }

  AVRational rate = vstream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = vstream->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
  b.Width = static_cast<uint32_t>(vstream->codecpar->width);
  b.Height = static_cast<uint32_t>(vstream->codecpar->height);
  b.Frames = static_cast<uint32_t>(d.videoPackets.size());
  b.FrameRate = static_cast<uint32_t>(rate.num);
  b.FrameRateDiv = static_cast<uint32_t>(rate.den);
  b.NumTracks = d.audio ? 1 : 0;
  d.bgra.assign(static_cast<size_t>(b.Width) * b.Height * 4, 0);
  d.frame = av_frame_alloc();
  d.packet = av_packet_alloc();
  if (!d.frame || !d.packet) return Fail("out of memory");

  // A file whose first picture does not decode is refused here rather than showing nothing later.
  if (!DecodeTo(d, b, 0)) return Fail("the first frame does not decode");
  // Matches the picture just decoded, so BinkCopyToBuffer works even before the first BinkDoFrame.
  b.LastFrameNum = 1;
  // Kept for BinkGetSummary, because Finish empties the reader.
  d.fileSize = d.reader.data.size();
  d.clockStart = std::chrono::steady_clock::now();
  d.clockFrame = 1;
  return true;
}

HBINK Finish(BINK* b) {
  if (OpenImpl(*b, *b->impl)) {
    // Demuxing is done: the file bytes are no longer needed.
    std::vector<uint8_t>().swap(b->impl->reader.data);
    return b;
  }
  // Closing does not touch g_lastError, so the reason for the failure is still there for
  // BinkGetError.
  BinkClose(b);
  return nullptr;
}

}  // namespace

HBINK BinkOpenMemory(const void* data, size_t size, uint32_t /*flags*/) {
  if (!data || size == 0) {
    g_lastError = "empty file";
    return nullptr;
  }
  auto* b = new BINK;
  b->impl = new BinkImpl;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Works on a copy, so the caller may release its buffer as soon as this returns.
  b->impl->reader.data.assign(bytes, bytes + size);
  return Finish(b);
}

HBINK BinkOpen(const char* path, uint32_t /*flags*/) {
  if (!path) {
    g_lastError = "no file name";
    return nullptr;
  }
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    g_lastError = std::string("cannot open ") + path;
    return nullptr;
  }
  auto* b = new BINK;
  b->impl = new BinkImpl;
  std::vector<uint8_t>& bytes = b->impl->reader.data;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // A zero from fread means either the end or an error, and only ferror tells them apart. It must
  // be asked before the file is closed.
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    g_lastError = std::string("cannot read ") + path;
    BinkClose(b);
    return nullptr;
  }
  return Finish(b);
}

// The pointer belongs to this thread's message and may become invalid when the next failure
// replaces it.
const char* BinkGetError() { return g_lastError.c_str(); }

// The audio lock is destroyed along with the handle, so the sound thread must have stopped calling
// BinkReadAudio before this.
void BinkClose(HBINK bink) {
  if (!bink) return;
  delete bink->impl;
  delete bink;
}

// Decodes the picture for FrameNum without advancing; BinkNextFrame does that. On failure
// LastFrameNum keeps its old value.
int32_t BinkDoFrame(HBINK bink) {
  if (!bink) return -1;
  BinkImpl& d = *bink->impl;
  if (!DecodeTo(d, *bink, static_cast<int>(bink->FrameNum) - 1)) return -1;
  bink->LastFrameNum = bink->FrameNum;
  return 0;
}

void BinkNextFrame(HBINK bink) {
  if (!bink) return;
  // Stops at the last frame instead of wrapping; starting over takes a BinkGoto.
  if (bink->FrameNum < bink->Frames) ++bink->FrameNum;
}

int32_t BinkWait(HBINK bink) {
  if (!bink) return 0;
  BinkImpl& d = *bink->impl;
  if (bink->Paused) return 1;
  // Also keeps the unsigned subtraction below from wrapping.
  if (bink->FrameNum < d.clockFrame) {
    // The video went back: its clock starts again from here.
    d.clockFrame = bink->FrameNum;
    d.clockStart = std::chrono::steady_clock::now();
    return 0;
  }
  // Seconds from clockStart to the frame: from frame 1 to frame 26 at 25/1 is 25 * 1 / 25 = 1.0.
  // Measuring from a fixed start keeps small delays from adding up, and a late frame is due at
  // once.
  double due = static_cast<double>(bink->FrameNum - d.clockFrame) * bink->FrameRateDiv /
               std::max<uint32_t>(bink->FrameRate, 1);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - d.clockStart;
  return elapsed.count() < due ? 1 : 0;
}

int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t destX,
                         uint32_t destY, uint32_t /*flags*/) {
  if (!bink || !dest || destPitch <= 0 || bink->LastFrameNum == 0) return -1;
  BinkImpl& d = *bink->impl;
  uint64_t pitchPixels = static_cast<uint64_t>(destPitch) / 4;
  // An offset outside the target copies nothing and still counts as success.
  if (destX >= pitchPixels || destY >= destHeight) return 0;
  // The picture is clipped, not scaled: 640 columns into a 2560-byte pitch at destX 100 leaves 640
  // - 100 = 540.
  size_t columns = static_cast<size_t>(std::min<uint64_t>(bink->Width, pitchPixels - destX));
  uint32_t rows = std::min(bink->Height, destHeight - destY);
  auto* out = static_cast<uint8_t*>(dest);
  for (uint32_t y = 0; y < rows; ++y)
    std::memcpy(out + static_cast<size_t>(destY + y) * static_cast<size_t>(destPitch) + destX * 4u,
                d.bgra.data() + static_cast<size_t>(y) * bink->Width * 4, columns * 4);
  return 0;
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t /*flags*/) {
  if (!bink) return;
  // Frame 0 becomes 1. Frames is at least 1, since opening refuses a video without pictures.
  frame = std::clamp<uint32_t>(frame, 1, bink->Frames);
  bink->FrameNum = frame;
  BinkImpl& d = *bink->impl;
  if (DecodeTo(d, *bink, static_cast<int>(frame) - 1)) bink->LastFrameNum = frame;
  // The clock and the sound move even when the picture could not be decoded, so they agree with
  // FrameNum.
  d.clockFrame = frame;
  d.clockStart = std::chrono::steady_clock::now();
  // Taken only after the video decoding, so a long seek does not hold up the sound thread.
  std::lock_guard<std::mutex> lock(d.audioLock);
  SeekAudio(d, *bink, frame);
}

int32_t BinkPause(HBINK bink, int32_t pause) {
  if (!bink) return 0;
  BinkImpl& d = *bink->impl;
  bool now = pause != 0;
  if (bink->Paused && !now) {
    // Resume where the video stopped, not where the wall clock went meanwhile.
    d.clockFrame = bink->FrameNum;
    d.clockStart = std::chrono::steady_clock::now();
  }
  bink->Paused = now ? 1 : 0;
  std::lock_guard<std::mutex> lock(d.audioLock);
  // The sound thread checks this copy under the lock, while BinkWait reads Paused on the video
  // side.
  d.paused = now;
  return bink->Paused;
}

void BinkSetVolume(HBINK bink, uint32_t /*trackId*/, int32_t volume) {
  if (!bink) return;
  std::lock_guard<std::mutex> lock(bink->impl->audioLock);
  // The top of the range is double loudness.
  bink->impl->volume = std::clamp(volume, 0, 65536);
}

void BinkGetSummary(HBINK bink, BINKSUMMARY* s) {
  if (!bink || !s) return;
  *s = BINKSUMMARY{bink->Width, bink->Height, bink->Frames, bink->FrameRate, bink->FrameRateDiv,
                   static_cast<uint32_t>(bink->impl->fileSize), bink->NumTracks};
}

void BinkGetRealtime(HBINK bink, BINKREALTIME* r, uint32_t /*flags*/) {
  if (!bink || !r) return;
  *r = BINKREALTIME{bink->FrameNum, bink->FrameRate, bink->FrameRateDiv, bink->Frames};
}

bool BinkGetAudioFormat(HBINK bink, uint32_t* sampleRate, uint32_t* channels) {
  // The format is fixed at open, so it is read without the lock.
  if (!bink || !bink->impl->audio) return false;
  if (sampleRate) *sampleRate = bink->impl->sampleRate;
  if (channels) *channels = bink->impl->channels;
  return true;
}

// Counts in sample frames, so dest needs room for frameCount * channels values. Fewer are returned
// only when paused, at the end of the track or after a decoding error.
size_t BinkReadAudio(HBINK bink, int16_t* dest, size_t frameCount) {
  if (!bink || !dest || !bink->impl->audio) return 0;
  BinkImpl& d = *bink->impl;
  std::lock_guard<std::mutex> lock(d.audioLock);
  // Nothing is consumed while paused, so the sound resumes at the same sample.
  if (d.paused) return 0;
  size_t written = 0;
  while (written < frameCount && FillAudio(d)) {
    size_t avail = (d.pcm.size() - d.pcmPos) / d.channels;
    size_t n = std::min(avail, frameCount - written);
    const int16_t* src = d.pcm.data() + d.pcmPos;
    int16_t* out = dest + written * d.channels;
    for (size_t i = 0; i < n * d.channels; ++i) {
      // Volume 16384 turns 1000 into 500; 65536 turns 20000 into 40000, which is clamped to 32767.
      // The product fits in 32 bits because BinkSetVolume caps the volume: -32768 * 65536 is
      // exactly the lowest value.
      int32_t v = static_cast<int32_t>(src[i]) * d.volume / 32768;
      out[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    d.pcmPos += n * d.channels;
    written += n;
  }
  return written;
}

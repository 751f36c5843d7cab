// Decoding a 720p video through the video layer (decode, BGRA conversion, copy into a texture-sized
// buffer) against FFmpeg's own loop over the same packets (decode and BGRA conversion): the limit.
// The file, 60 frames of MPEG-4 part 2 at 1280 x 720 with a colour change every frame, is written
// once by the benchmark. "vs_ffmpeg" is the layer's time per frame over the bare loop's.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Video/BinkVideo.h"
#include "Platform/Video/VideoWriter.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 720, kFrames = 60;

// The file lives as long as the program.
struct TempVideo {
  std::string path;
  ~TempVideo() { std::remove(path.c_str()); }
};

// The static is built on the first call, so whichever benchmark runs first writes the file, before
// its own clock starts, and later calls only return the path. The path comes back even when
// writing fails, after a message on stderr.
const std::string& VideoPath() {
  static const TempVideo video{[] {
    std::string p = (std::filesystem::temp_directory_path() / "zrhab-bench-720p.bik").string();
    VideoWriterParams params;
    params.width = kWidth;
    params.height = kHeight;
    params.frameRate = 30;
    params.frames = kFrames;
    params.colours.clear();
    // One colour per frame: frame 0 gets 0x102030 ^ 0x5A3C96 = 0x4A1CA6, frame 1 gets 0x204060 ^
    // 0x5A3C96 = 0x7A7CF6.
    for (uint32_t i = 0; i < kFrames; ++i) params.colours.push_back(0x102030u * (i + 1) ^ 0x5A3C96u);
    params.keyInterval = 30;
    params.quality = 4;
    params.tones.clear();
    std::string error;
    if (!WriteSyntheticVideo(p, params, &error)) std::fprintf(stderr, "cannot write %s: %s\n", p.c_str(), error.c_str());
    return p;
  }()};
  return video.path;
}

// Written by BM_FFmpegDecodeLoop and read by BM_VideoLayer, so the bare loop has to be registered
// first. Zero means it has not run, for example when a filter left it out.
double g_bareNsPerFrame = 0.0;

void BM_FFmpegDecodeLoop(benchmark::State& state) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, VideoPath().c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("cannot open the video");
    return;
  }
  int vs = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVStream* stream = format->streams[vs];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, stream->codecpar);
  // One decoding thread, so the limit does not depend on the number of cores.
  ctx->thread_count = 1;
  avcodec_open2(ctx, codec, nullptr);
  std::vector<AVPacket*> packets;
  // The packets are read into memory before the clock starts, which keeps file reading and
  // demuxing out of the bare loop's time. Each kept packet needs its own AVPacket because the
  // vector stores the pointers.
  for (AVPacket* p = av_packet_alloc(); av_read_frame(format, p) >= 0; p = av_packet_alloc()) {
    if (p->stream_index == vs) packets.push_back(p);
    else av_packet_free(&p);
  }
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  std::vector<uint8_t> bgra(kWidth * kHeight * 4);
  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The previous iteration ended by draining the decoder, and a drained decoder accepts no
    // packets until it is flushed.
    avcodec_flush_buffers(ctx);
    auto take = [&] {
      // A packet may yield no frame or several, so frames are taken until the decoder has none
      // ready.
      while (avcodec_receive_frame(ctx, frame) == 0) {
        // The cached context is returned unchanged while size and format stay the same, so the
        // scaler is set up once and not per frame.
        sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   kWidth, kHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
        int stride[4] = {static_cast<int>(kWidth * 4), 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        ++frames;
      }
    };
    for (AVPacket* p : packets) {
      avcodec_send_packet(ctx, p);
      take();
    }
    // A null packet starts draining: frames the decoder still holds back for reordering come out
    // in the last take().
    avcodec_send_packet(ctx, nullptr);
    take();
    benchmark::DoNotOptimize(bgra.data());
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  g_bareNsPerFrame = elapsed.count() / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  sws_freeContext(sws);
  av_frame_free(&frame);
  for (AVPacket*& p : packets) av_packet_free(&p);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
}
BENCHMARK(BM_FFmpegDecodeLoop)->Unit(benchmark::kMillisecond);

void BM_VideoLayer(benchmark::State& state) {
  HBINK bink = BinkOpen(VideoPath().c_str(), 0);
  if (!bink) {
    state.SkipWithError(BinkGetError());
    return;
  }
  std::vector<uint8_t> texture(kWidth * kHeight * 4);
  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Frame numbers start at 1, so each iteration decodes the whole file from its beginning.
    BinkGoto(bink, 1, 0);
    for (uint32_t i = 0; i < bink->Frames; ++i) {
      BinkDoFrame(bink);
      BinkCopyToBuffer(bink, texture.data(), kWidth * 4, kHeight, 0, 0, BINKSURFACE32A);
      BinkNextFrame(bink);
      ++frames;
    }
    benchmark::DoNotOptimize(texture.data());
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double ns = elapsed.count() / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  // 3 ms a frame here against 2 ms in the bare loop gives 1.5. Without a bare figure the counter
  // is left out instead of dividing by zero.
  if (g_bareNsPerFrame > 0.0) state.counters["vs_ffmpeg"] = ns / g_bareNsPerFrame;
  BinkClose(bink);
}
BENCHMARK(BM_VideoLayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

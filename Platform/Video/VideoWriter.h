#pragma once
// Writes small synthetic videos with FFmpeg's encoders: solid-colour frames and a sound track
// of sine tones. Used by the media generator, the tests and the benchmarks; the output is the
// same bytes for the same parameters.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VideoWriterParams {
  uint32_t width = 32;
  uint32_t height = 24;
  uint32_t frameRate = 10;   // frames per second
  uint32_t frames = 10;
  std::vector<uint32_t> colours{0xFF0000};  // 0xRRGGBB, one per frame, cycled
  // When set, paints each frame instead of the colours: width x height BGRA pixels, top row first.
  std::function<void(uint32_t frame, uint8_t* bgra)> paint;
  uint32_t keyInterval = 12;                // a key frame every this many frames
  int quality = 2;                          // fixed quantiser, 1 (best) .. 31
  // Sound track: the sum of these tones (Hz); none means no sound track.
  std::vector<double> tones{440.0};
  double amplitude = 0.5;                   // of the sum, full scale 1
  uint32_t sampleRate = 22050;
  uint32_t channels = 1;
  // When not empty, the sound track instead of the tones: interleaved samples at sampleRate.
  std::vector<int16_t> samples;
  // "matroska" (any name FFmpeg knows), video "mpeg4", audio "pcm_s16le" (or "libvorbis"...).
  std::string container = "matroska";
  std::string videoCodec = "mpeg4";
  std::string audioCodec = "pcm_s16le";
};

// Writes the video to path (through a temporary name renamed into place).
// Returns false and an error text when an encoder is missing or the file cannot be written.
bool WriteSyntheticVideo(const std::string& path, const VideoWriterParams& params, std::string* error);

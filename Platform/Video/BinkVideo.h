#pragma once
// The video codec layer: opens a video (a Matroska file with MPEG-4 pictures and Vorbis or
// 16-bit PCM sound, as the media generator writes them, whatever the file name says; any other
// container or video codec is refused, an unplayable sound track leaves the video silent),
// decodes it frame by frame, copies frames as 32-bit BGRA and hands the sound track out as
// interleaved 16-bit PCM for the sound layer to play.
//
// Frames are numbered from 1. After BinkOpen the current frame is 1; BinkDoFrame decodes the
// current frame, BinkNextFrame moves to the next one, BinkGoto chooses another one.
// A handle is used by one thread at a time, except the audio calls (BinkGetAudioFormat,
// BinkReadAudio) which may run on the sound thread while another thread decodes frames.
#include <cstddef>
#include <cstdint>

struct BinkImpl;

struct BINK {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Frames = 0;        // frame count
  uint32_t FrameNum = 1;      // current frame, 1..Frames
  uint32_t LastFrameNum = 0;  // last frame decoded by BinkDoFrame, 0 before the first
  uint32_t FrameRate = 0;     // frames per second = FrameRate / FrameRateDiv
  uint32_t FrameRateDiv = 1;
  uint32_t Paused = 0;
  uint32_t NumTracks = 0;     // sound tracks (0 or 1)
  BinkImpl* impl = nullptr;
};
using HBINK = BINK*;

struct BINKSUMMARY {
  uint32_t Width, Height;
  uint32_t TotalFrames;
  uint32_t FrameRate, FrameRateDiv;
  uint32_t FileSize;
  uint32_t NumTracks;
};

struct BINKREALTIME {
  uint32_t FrameNum;
  uint32_t FrameRate, FrameRateDiv;
  uint32_t Frames;
};

// Surface types for BinkCopyToBuffer. Every type is written as 32-bit BGRA (bytes B, G, R, A in
// memory, alpha 255): the only layout the renderer's textures and the window buffers use.
constexpr uint32_t BINKSURFACE32 = 3;
constexpr uint32_t BINKSURFACE32A = 5;
constexpr uint32_t BINKSURFACEMASK = 15;

// BinkGoto flags: plain seek (0) or a jump made by the user (1); both land on the frame asked for.
constexpr int32_t BINKGOTOQUICK = 1;

// Opens a file by path (given as the host sees it). Returns nullptr on failure; BinkGetError
// then says why. Flags are accepted and ignored.
HBINK BinkOpen(const char* path, uint32_t flags);
// Opens a video held in memory; the bytes are copied, the caller may free them after the call.
HBINK BinkOpenMemory(const void* data, size_t size, uint32_t flags);
// The reason of the last failed open on this thread.
const char* BinkGetError();
void BinkClose(HBINK bink);

// Decodes the current frame (no work when it is already decoded). Returns 0 on success.
int32_t BinkDoFrame(HBINK bink);
// Moves to the next frame (stays on the last one).
void BinkNextFrame(HBINK bink);
// True while the current frame is not due yet by the video's frame rate, or while paused.
int32_t BinkWait(HBINK bink);
// Copies the last decoded frame to dest at (x, y) in BGRA, clipped to destPitch and destHeight.
// Returns 0 on success, -1 when there is nothing to copy or the arguments are unusable.
int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight,
                         uint32_t destX, uint32_t destY, uint32_t flags);
// Makes frame (1..Frames; 0 means 1, beyond the end means the last) the current frame and
// decodes it; the sound track follows.
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
// Pauses (non-zero) or resumes; returns the paused state.
int32_t BinkPause(HBINK bink, int32_t pause);
// Volume of a sound track: 32768 is full volume, 0 silence, up to 65536 amplifies.
void BinkSetVolume(HBINK bink, uint32_t trackId, int32_t volume);
void BinkGetSummary(HBINK bink, BINKSUMMARY* summary);
void BinkGetRealtime(HBINK bink, BINKREALTIME* realtime, uint32_t flags);

// Sound track in interleaved signed 16-bit PCM. False when the video has no sound track.
bool BinkGetAudioFormat(HBINK bink, uint32_t* sampleRate, uint32_t* channels);
// Pulls up to frameCount sample frames (frameCount × channels values) at the current volume.
// Returns the number of frames written: 0 at the end of the track or while paused.
size_t BinkReadAudio(HBINK bink, int16_t* dest, size_t frameCount);

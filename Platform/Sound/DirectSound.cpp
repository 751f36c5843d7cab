/*
 * Implements the DirectSound device, buffers and listener on top of OpenAL. A Buffer either
 * uploads its whole sound and plays it on one source, or, as a ring, is copied out in small chunks
 * by FeedRing while its owner keeps writing into it. A worker thread feeds the rings, except on a
 * plain loopback device, where Render does so while mixing. AL calls act on the current context,
 * so the code takes AlLock() and calls Use() before them. Buffers hold a reference on their
 * Device, and an exit hook closes devices that are still open.
 */
#include "Platform/Sound/DirectSound.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// OpenAL's current context is process-wide, so every AL call of every device goes under one lock.
// Never destroyed: a device may still be released by another object's static destructor.
std::recursive_mutex& AlLock() {
    // Recursive because methods call each other while holding it: Stop takes the lock and then
    // calls GetCurrentPosition, which takes it again.
    static auto* m = new std::recursive_mutex;
    return *m;
}
using Guard = std::lock_guard<std::recursive_mutex>;

// Streams are fed in chunks of about this many milliseconds, this many chunks ahead.
constexpr DWORD kChunkMs = 40;
// Four chunks of 40 ms give about 160 ms of lead, against a worker that wakes about every 10 ms,
// so one late wake-up does not starve a source. Short rings use smaller chunks and have less lead.
constexpr int kChunksQueued = 4;
// Frames mixed in one step. Rings are topped up between steps, so a step has to stay well shorter
// than the queued sound: 256 frames at 22050 Hz last about 11.6 ms.
constexpr DWORD kRenderSlice = 256;

// Volume counts hundredths of a decibel, so the amplitude is 10^(volume / 2000): 0 gives 1 and
// -2000 gives 0.1. The minimum is mapped to exact silence, where the formula alone would leave a
// tiny gain.
float GainOf(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// Expects a format that passed FormatIsValid: whatever is not mono counts as stereo, and whatever
// is not 8-bit counts as 16-bit.
ALenum AlFormatOf(const WAVEFORMATEX& f) {
    if (f.nChannels == 1) return f.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool FormatIsValid(const WAVEFORMATEX* f) {
    // The block size must be exactly one frame, for example 4 bytes for 16-bit stereo, because
    // offsets and lengths are later rounded with a remainder by nBlockAlign. A zero there would
    // divide by zero.
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f->nSamplesPerSec <= DSBFREQUENCY_MAX && f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

class Device;

// What stays to close when the process exits: the owners' release steps, then the devices still
// open. Never destroyed, for the same reason as the lock.
struct ExitList {
    std::vector<void (*)()> steps;
    // Plain pointers without a reference. A device enters itself when constructed and leaves in
    // its destructor.
    std::vector<Device*> devices;
    bool registered = false;
    bool exiting = false;
};
ExitList& Exits() {
    static auto* list = new ExitList;
    return *list;
}
void CloseSoundAtExit();
// The caller holds AlLock(). The hook is registered once the mixer library is loaded, so it runs
// before that library's own exit code.
void RegisterExitHook() {
    ExitList& list = Exits();
    // Called for each new device and each exit step, so the flag keeps the hook from being
    // registered more than once.
    if (list.registered) return;
    list.registered = true;
    std::atexit(&CloseSoundAtExit);
}

// The sound bytes a buffer and its duplicates share, with the mixer's copy of them.
struct SampleData {
    // The master copy, which Lock hands out for writing. alBuffer is only a snapshot of it and is
    // stale while dirty is set. Rings leave alBuffer unused and read these bytes directly.
    std::vector<std::uint8_t> bytes;
    WAVEFORMATEX format{};
    ALuint alBuffer = 0;
    bool dirty = true;
    std::vector<ALuint> retired;

    ~SampleData() {
        // AL buffers are deleted through the current context, so the last owner must drop its
        // share with the lock held and the context set, as ~Buffer does.
        if (alBuffer) alDeleteBuffers(1, &alBuffer);
        if (!retired.empty()) alDeleteBuffers(static_cast<ALsizei>(retired.size()), retired.data());
    }
    // Uploads the bytes if they changed; a mixer copy still in use by a voice is kept until the end.
    ALuint Upload() {
        if (!dirty && alBuffer) return alBuffer;
        // Clears any older error, so that the check after the upload reports on the upload alone.
        alGetError();
        if (alBuffer) {
            alBufferData(alBuffer, AlFormatOf(format), bytes.data(), static_cast<ALsizei>(bytes.size()),
                         static_cast<ALsizei>(format.nSamplesPerSec));
            if (alGetError() == AL_NO_ERROR) {
                dirty = false;
                return alBuffer;
            }
            // AL refuses new data for a buffer that is attached to a source, which happens when a
            // duplicate is still using it. The old copy is set aside for that voice and a new one
            // is made below.
            retired.push_back(alBuffer);
            alBuffer = 0;
        }
        alGenBuffers(1, &alBuffer);
        alBufferData(alBuffer, AlFormatOf(format), bytes.data(), static_cast<ALsizei>(bytes.size()),
                     static_cast<ALsizei>(format.nSamplesPerSec));
        // A failed upload leaves the data marked dirty, so the next start tries again.
        dirty = alGetError() != AL_NO_ERROR;
        return alBuffer;
    }
};

class Buffer;

// Has no count of its own. It lives inside its Device and passes AddRef and Release on to it, so
// holding the listener keeps the whole device alive.
class Listener final : public IDirectSound3DListener {
public:
    explicit Listener(Device* device) : device_(device) {}
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) override;
    HRESULT SetRolloffFactor(float factor, DWORD apply) override;
    HRESULT SetDistanceFactor(float factor, DWORD apply) override;
    HRESULT SetDopplerFactor(float factor, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

private:
    Device* device_;
};

class Device final : public IDirectSound8 {
public:
    Device(ALCdevice* dev, ALCcontext* ctx, bool loopback, bool silentClock, DWORD rate)
        : dev_(dev), ctx_(ctx), loopback_(loopback), silentClock_(silentClock), rate_(rate), listener_(this) {
        {
            Guard g(AlLock());
            RegisterExitHook();
            Exits().devices.push_back(this);
        }
        // Started last, when every member the thread uses is ready. A plain loopback device gets
        // no thread, since Render feeds its rings whenever output is asked for.
        if (silentClock_ || !loopback_) worker_ = std::thread([this] { Run(); });
    }
    ~Device() override {
        // Runs before the lock is taken, because it joins the worker. After an earlier Close at
        // exit this call finds nothing left to do.
        Close();
        Guard g(AlLock());
        auto& v = Exits().devices;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // Stops the worker, then destroys the context and closes the device. Buffers that outlive it
    // call into no context, which the mixer ignores.
    void Close() {
        {
            // Setting the flag under the mutex keeps the worker from missing it between its test
            // of quit_ and its wait.
            std::lock_guard<std::mutex> l(runMutex_);
            quit_ = true;
        }
        runCv_.notify_all();
        // The worker takes AlLock() on its passes, so joining it with that lock held could wait
        // forever. Callers must not hold the lock either.
        if (worker_.joinable()) worker_.join();
        Guard g(AlLock());
        // A second call stops here, which lets both the exit hook and the destructor close the
        // same device.
        if (!ctx_) return;
        // OpenAL does not destroy a context that is still current, so it is detached first.
        if (alcGetCurrentContext() == ctx_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx_);
        alcCloseDevice(dev_);
        ctx_ = nullptr;
        dev_ = nullptr;
    }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is taken from the decrement itself. Reading refs_ again could see another
        // thread's change and delete twice or not at all.
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        // Only the range is checked; the level is not stored and changes nothing else.
        return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT GetCaps(DSCAPS* caps) override {
        // The caller fills in dwSize beforehand. The memset then wipes it, which is why it is
        // written again.
        if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
        std::memset(caps, 0, sizeof(DSCAPS));
        caps->dwSize = sizeof(DSCAPS);
        caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                        DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                        DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        caps->dwPrimaryBuffers = 1;
        return DS_OK;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override;

    // Makes this device's context current; the caller holds AlLock().
    // A closed device leaves no context current.
    void Use() {
        if (alcGetCurrentContext() != ctx_) alcMakeContextCurrent(ctx_);
    }
    void AddRing(Buffer* b) {
        Guard g(AlLock());
        rings_.push_back(b);
    }
    void RemoveRing(Buffer* b) {
        Guard g(AlLock());
        rings_.erase(std::remove(rings_.begin(), rings_.end(), b), rings_.end());
    }
    void PumpRings();
    bool Render(std::int16_t* out, DWORD frames) {
        // Only a plain loopback device renders on request. On a silent one the worker already
        // mixes, and a second reader would pull the sounds ahead of their clock.
        if (!loopback_ || silentClock_) return false;
        {
            Guard g(AlLock());
            if (!dev_) return false;
        }
        while (frames > 0) {
            // Long requests are cut into slices so the rings are refilled before each one. A
            // single large render could play a ring's queue dry halfway. 600 frames become 256,
            // 256 and 88.
            DWORD n = std::min(frames, kRenderSlice);
            {
                Guard g(AlLock());
                PumpRings();
                alcRenderSamplesSOFT(dev_, out, static_cast<ALCsizei>(n));
            }
            // The output is interleaved stereo, so n frames take up 2 * n samples.
            out += n * 2;
            frames -= n;
        }
        return true;
    }
    bool IsOpen() const { return dev_ != nullptr; }
    // Kept on the device because OpenAL sets rolloff per source: Apply3D reads it, so a buffer
    // that starts later gets the current factor too.
    float rolloff_ = DS3D_DEFAULTROLLOFFFACTOR;
    // The 3D buffers in existence, without a reference. The listener walks this list under
    // AlLock() when a setting has to reach all of them.
    std::vector<Buffer*> threeD_;

private:
    void Run();

    ALCdevice* dev_;
    ALCcontext* ctx_;
    bool loopback_;
    bool silentClock_;
    DWORD rate_;
    // Starts at 1 for the creator. Each Buffer adds one, so the device outlives its buffers even
    // when its owner lets go first.
    std::atomic<ULONG> refs_{1};
    Listener listener_;
    std::vector<Buffer*> rings_;
    std::thread worker_;
    std::mutex runMutex_;
    std::condition_variable runCv_;
    // Guarded by runMutex_, not by AlLock().
    bool quit_ = false;
    friend class Listener;
    friend class Buffer;
};

class Buffer final : public IDirectSoundBuffer, public IDirectSound3DBuffer {
public:
    Buffer(Device* device, DWORD flags, std::shared_ptr<SampleData> data)
        : device_(device), flags_(flags), data_(std::move(data)) {
        device_->AddRef();
        primary_ = (flags_ & DSBCAPS_PRIMARYBUFFER) != 0;
        // Decides how the sound is played. Static, software and 3D buffers are uploaded whole; any
        // other secondary buffer is taken as one that is rewritten while it plays, and is streamed
        // in chunks.
        ring_ = !primary_ && !(flags_ & (DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRL3D));
        if (ring_) {
            const WAVEFORMATEX& f = data_->format;
            // A chunk lasts about 40 ms but takes at most a quarter of the ring, so the four
            // queued ones never cover more than one lap unless the ring is tiny. At 88200 bytes
            // per second 40 ms is 3528 bytes; a ring of 8192 bytes has quarters of 2048, so 2048
            // is used. Both values are rounded down to whole frames, with one frame as the
            // minimum.
            DWORD chunk = f.nAvgBytesPerSec * kChunkMs / 1000;
            chunk = std::max<DWORD>(f.nBlockAlign, chunk - chunk % f.nBlockAlign);
            DWORD quarter = static_cast<DWORD>(data_->bytes.size()) / kChunksQueued;
            quarter -= quarter % f.nBlockAlign;
            chunkBytes_ = std::max<DWORD>(f.nBlockAlign, std::min(chunk, quarter));
            device_->AddRing(this);
        }
        if (flags_ & DSBCAPS_CTRL3D) {
            Guard g(AlLock());
            device_->threeD_.push_back(this);
        }
    }
    ~Buffer() override {
        {
            Guard g(AlLock());
            device_->Use();
            if (ring_) device_->RemoveRing(this);
            auto& v = device_->threeD_;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
            // The source goes first, since AL does not delete buffers that are still attached to
            // one.
            DropSource();
            // Dropped by hand while the lock is held and the context is current. Left to the
            // member's own destruction, it would happen after the device may be gone.
            data_.reset();
        }
        // Outside the lock on purpose: this may be the last reference, and closing the device
        // joins a worker that needs the lock.
        device_->Release();
    }

    // Reference counting is shared by the buffer and its 3D interface.
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // Valid on the primary buffer only.
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (!primary_) return DSERR_INVALIDCALL;
        // The mixer keeps its own output format; the primary's format is only remembered.
        if (!FormatIsValid(format)) return DSERR_BADFORMAT;
        data_->format = *format;
        return DS_OK;
    }
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
        if (format && size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        if (format) *format = data_->format;
        // A call without a format pointer just asks for the size needed.
        if (written) *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                 DWORD flags) override {
        if (primary_) return DSERR_INVALIDCALL;
        if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
        const DWORD size = static_cast<DWORD>(data_->bytes.size());
        if (flags & DSBLOCK_FROMWRITECURSOR) {
            DWORD play = 0;
            // The write cursor replaces the caller's offset; the play position is not used.
            GetCurrentPosition(&play, &offset);
        }
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        // As bytes never exceeds size, the two parts returned below cannot overlap.
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        std::uint8_t* base = data_->bytes.data();
        // A range that passes the end continues at the start. With a size of 8192, offset 7000 and
        // 2000 bytes, the first part has 1192 bytes and the second has 808.
        DWORD first = std::min(bytes, size - offset);
        *ptr1 = base + offset;
        *bytes1 = first;
        if (ptr2) *ptr2 = bytes > first ? base : nullptr;
        if (bytes2) *bytes2 = bytes > first ? bytes - first : 0;
        // A range that wraps needs somewhere to report its second part.
        if (bytes > first && (!ptr2 || !bytes2)) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Unlock(void* ptr1, DWORD, void*, DWORD) override {
        if (primary_) return DSERR_INVALIDCALL;
        if (!ptr1) return DSERR_INVALIDPARAM;
        // The flag sits in the shared data, so writing through one buffer also makes its
        // duplicates upload again before their next start.
        Guard g(AlLock());
        // Rings copy as they feed; whole sounds are uploaded again before their next start.
        data_->dirty = true;
        return DS_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (primary_) return DS_OK;
        Guard g(AlLock());
        device_->Use();
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        if (ring_) {
            // Play on a running ring only changes the looping flag above; the queue goes on
            // undisturbed.
            if (!ringPlaying_) {
                EnsureSource();
                ringPlaying_ = true;
                // Feeding starts where Stop or SetCurrentPosition left off, rounded down to a
                // whole frame. Both cursors are equal while nothing is queued.
                queueCursor_ = playedBase_ = pendingOffset_ - pendingOffset_ % data_->format.nBlockAlign;
                queuedTotal_ = 0;
                FeedRing();
            }
            return DS_OK;
        }
        EnsureSource();
        if (!source_) return DSERR_GENERIC;
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Set before the check for a playing source, so that a sound already running can switch
        // its looping on or off without starting over.
        alSourcei(source_, AL_LOOPING, looping_ ? AL_TRUE : AL_FALSE);
        if (state == AL_PLAYING) return DS_OK;
        // Detached first, because Upload cannot refill a buffer this source still holds.
        alSourcei(source_, AL_BUFFER, 0);
        ALuint buf = data_->Upload();
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buf));
        alSourcePlay(source_);
        if (pendingOffset_) alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(pendingOffset_));
        // The start offset counts once. A sound that ends by itself begins from 0 next time.
        pendingOffset_ = 0;
        return DS_OK;
    }
    HRESULT Stop() override {
        if (primary_) return DS_OK;
        Guard g(AlLock());
        device_->Use();
        DWORD play = 0;
        // Asked before anything is stopped: afterwards the source no longer tells how far it got,
        // and a stopped ring reports only pendingOffset_.
        GetCurrentPosition(&play, nullptr);
        if (ring_) {
            ringPlaying_ = false;
            if (source_) {
                alSourceStop(source_);
                UnqueueAll();
            }
        } else if (source_) {
            alSourceStop(source_);
        }
        // Remembered so that the next Play resumes here instead of at the start.
        pendingOffset_ = play;
        return DS_OK;
    }
    HRESULT Restore() override { return DS_OK; }
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = 0;
        if (primary_) return DS_OK;
        bool playing = false;
        {
            Guard g(AlLock());
            device_->Use();
            if (ring_) {
                // A ring goes by its own flag rather than the source state, as its source may stop
                // for a moment when the queue runs dry.
                playing = ringPlaying_;
            } else if (source_) {
                ALint state = AL_STOPPED;
                alGetSourcei(source_, AL_SOURCE_STATE, &state);
                playing = state == AL_PLAYING;
            }
        }
        if (playing) *status |= DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0);
        if (flags_ & DSBCAPS_LOCSOFTWARE) *status |= DSBSTATUS_LOCSOFTWARE;
        return DS_OK;
    }
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
        if (primary_) return DSERR_INVALIDCALL;
        Guard g(AlLock());
        device_->Use();
        const DWORD size = static_cast<DWORD>(data_->bytes.size());
        // The answer for a sound that is not playing: the place where the next Play would begin.
        DWORD play = pendingOffset_;
        DWORD write = play;
        if (ring_ && ringPlaying_ && source_) {
            ALint offset = 0;
            alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
            // AL counts the offset from the oldest queued chunk, and playedBase_ is where that
            // chunk lies in the ring. In a ring of 8192 bytes with a base of 6144, an offset of
            // 2500 gives 8644 % 8192 = 452.
            play = (playedBase_ + static_cast<DWORD>(std::max(offset, 0))) % size;
            // Everything up to queueCursor_ is already copied to the mixer, so new data written
            // before it would not be heard on this lap.
            write = queueCursor_;
        } else if (!ring_ && source_) {
            ALint state = AL_STOPPED;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                ALint offset = 0;
                alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
                play = static_cast<DWORD>(std::max(offset, 0)) % size;
                // A mixer reads a little ahead of what is heard.
                write = (play + std::min<DWORD>(size - 1, data_->format.nAvgBytesPerSec / 100)) % size;
                // The lead is a hundredth of a second, brought down to a frame boundary. At 88200
                // bytes per second and a play position of 0, 882 becomes 880.
                write -= write % data_->format.nBlockAlign;
            }
        }
        if (playCursor) *playCursor = play;
        if (writeCursor) *writeCursor = write;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        if (primary_) return DSERR_INVALIDCALL;
        const DWORD size = static_cast<DWORD>(data_->bytes.size());
        if (position >= size) return DSERR_INVALIDPARAM;
        position -= position % data_->format.nBlockAlign;
        Guard g(AlLock());
        device_->Use();
        if (ring_ && ringPlaying_ && source_) {
            // The queued chunks belong to the old position, so they are thrown away and the queue
            // is filled afresh. FeedRing finds the source stopped and starts it again.
            alSourceStop(source_);
            UnqueueAll();
            queueCursor_ = playedBase_ = position;
            FeedRing();
            return DS_OK;
        }
        if (!ring_ && source_) {
            ALint state = AL_STOPPED;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                // A whole sound that is playing is moved in place. In all remaining cases the
                // position waits in pendingOffset_ for the next Play.
                alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(position));
                return DS_OK;
            }
        }
        pendingOffset_ = position;
        return DS_OK;
    }
    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        Guard g(AlLock());
        // Stored even while there is no source; EnsureSource applies it when one is made.
        volume_ = volume;
        ApplyMix();
        return DS_OK;
    }
    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        *volume = volume_;
        return DS_OK;
    }
    HRESULT SetPan(LONG pan) override {
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        Guard g(AlLock());
        pan_ = pan;
        ApplyMix();
        return DS_OK;
    }
    HRESULT GetPan(LONG* pan) override {
        if (!pan) return DSERR_INVALIDPARAM;
        *pan = pan_;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD frequency) override {
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        // DSBFREQUENCY_ORIGINAL lies outside the range but is allowed. It is stored as it is, and
        // ApplyMix and GetFrequency then use the rate of the format.
        if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        Guard g(AlLock());
        frequency_ = frequency;
        ApplyMix();
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* frequency) override {
        if (!frequency) return DSERR_INVALIDPARAM;
        *frequency = frequency_ ? frequency_ : data_->format.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT Get3DBuffer(IDirectSound3DBuffer** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (primary_ || !(flags_ & DSBCAPS_CTRL3D)) return E_NOINTERFACE;
        // The 3D interface is this same object, so it shares the one count and needs its own
        // Release.
        AddRef();
        *out = this;
        return DS_OK;
    }
    HRESULT GetListener(IDirectSound3DListener** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        // The listener comes from a primary buffer created with 3D control. The reference handed
        // out lands on the device, not on this buffer.
        if (!primary_ || !(flags_ & DSBCAPS_CTRL3D)) return E_NOINTERFACE;
        *out = &device_->listener_;
        (*out)->AddRef();
        return DS_OK;
    }

    // IDirectSound3DBuffer. DirectSound's z axis points forward, OpenAL's backward.
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override {
        Guard g(AlLock());
        position_ = {x, y, z};
        return Apply3D(apply);
    }
    HRESULT GetPosition(D3DVECTOR* position) override {
        if (!position) return DSERR_INVALIDPARAM;
        *position = position_;
        return DS_OK;
    }
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override {
        Guard g(AlLock());
        velocity_ = {x, y, z};
        return Apply3D(apply);
    }
    HRESULT SetMinDistance(float distance, DWORD apply) override {
        // Written as a negated comparison so that NaN is refused as well.
        if (!(distance > 0.0f)) return DSERR_INVALIDPARAM;
        Guard g(AlLock());
        minDistance_ = distance;
        return Apply3D(apply);
    }
    HRESULT SetMaxDistance(float distance, DWORD apply) override {
        if (!(distance > 0.0f)) return DSERR_INVALIDPARAM;
        Guard g(AlLock());
        maxDistance_ = distance;
        return Apply3D(apply);
    }
    HRESULT SetMode(DWORD mode, DWORD apply) override {
        if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
        Guard g(AlLock());
        mode_ = mode;
        // Mixing goes first: if 3D has just been turned off, ApplyMix restores the pan position
        // and Apply3D does nothing; if it is on, ApplyMix leaves the position alone and Apply3D
        // sets it.
        ApplyMix();
        return Apply3D(apply);
    }
    HRESULT GetMode(DWORD* mode) override {
        if (!mode) return DSERR_INVALIDPARAM;
        *mode = mode_;
        return DS_OK;
    }

    std::shared_ptr<SampleData> Data() const { return data_; }
    DWORD Flags() const { return flags_; }
    bool Primary() const { return primary_; }

    // Called with AlLock() held and the context current.
    void FeedRing() {
        if (!ringPlaying_ || !source_) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        const DWORD size = static_cast<DWORD>(data_->bytes.size());
        // Chunks that have been played come back from the source in the order they were queued.
        // Each moves playedBase_ on by one chunk and frees its AL buffer for reuse.
        while (processed-- > 0 && !queued_.empty()) {
            ALuint b = queued_.front();
            alSourceUnqueueBuffers(source_, 1, &b);
            queued_.erase(queued_.begin());
            free_.push_back(b);
            playedBase_ = (playedBase_ + chunkBytes_) % size;
        }
        while (queued_.size() < static_cast<size_t>(kChunksQueued)) {
            // Without looping, feeding stops after one lap counted from the starting point, and
            // the last chunk is cut to what is left of that lap.
            if (!looping_ && queuedTotal_ >= size) break;
            DWORD n = looping_ ? chunkBytes_ : std::min(chunkBytes_, size - queuedTotal_);
            chunk_.resize(n);
            // A chunk may run over the end of the ring. With 10004 bytes, a cursor at 10000 and
            // chunks of 2500, it takes 4 bytes from the end and 2496 from the start, and the
            // cursor moves to 2496.
            DWORD first = std::min(n, size - queueCursor_);
            std::memcpy(chunk_.data(), data_->bytes.data() + queueCursor_, first);
            if (n > first) std::memcpy(chunk_.data() + first, data_->bytes.data(), n - first);
            ALuint b = 0;
            if (!free_.empty()) {
                b = free_.back();
                free_.pop_back();
            } else {
                alGenBuffers(1, &b);
            }
            alBufferData(b, AlFormatOf(data_->format), chunk_.data(), static_cast<ALsizei>(n),
                         static_cast<ALsizei>(data_->format.nSamplesPerSec));
            alSourceQueueBuffers(source_, 1, &b);
            queued_.push_back(b);
            queueCursor_ = (queueCursor_ + n) % size;
            queuedTotal_ += n;
        }
        if (queued_.empty()) {
            // A ring played without the looping flag ends after one pass.
            ringPlaying_ = false;
            pendingOffset_ = 0;
            return;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Starts the source the first time, and again if its queue ran dry before this call and AL
        // stopped it.
        if (state != AL_PLAYING) alSourcePlay(source_);
    }

private:
    void EnsureSource() {
        // A source is created on the first Play and kept until the buffer goes. Sounds that are
        // loaded but never played therefore use up none of the limited voices.
        if (source_) return;
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
            std::fprintf(stderr, "Sound: no mixer voice left for a buffer\n");
            return;
        }
        // Volume, pan, pitch and 3D values set earlier had no source to act on, so they are all
        // applied now.
        ApplyMix();
        Apply3D(DS3D_IMMEDIATE);
    }
    void DropSource() {
        if (!source_) return;
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        source_ = 0;
        if (!queued_.empty()) alDeleteBuffers(static_cast<ALsizei>(queued_.size()), queued_.data());
        if (!free_.empty()) alDeleteBuffers(static_cast<ALsizei>(free_.size()), free_.data());
        queued_.clear();
        free_.clear();
    }
    void UnqueueAll() {
        // Detaches the whole queue at once. AL accepts this only on a source that is not playing,
        // so callers stop it first. The AL buffers move to free_ and are reused by FeedRing.
        alSourcei(source_, AL_BUFFER, 0);
        free_.insert(free_.end(), queued_.begin(), queued_.end());
        queued_.clear();
        queuedTotal_ = 0;
    }
    bool Is3D() const { return (flags_ & DSBCAPS_CTRL3D) && mode_ != DS3DMODE_DISABLE; }
    void ApplyMix() {
        if (!source_) return;
        device_->Use();
        alSourcef(source_, AL_GAIN, GainOf(volume_));
        float rate = static_cast<float>(data_->format.nSamplesPerSec);
        // Pitch is the ratio to the recorded rate: 44100 on a 22050 Hz sound gives 2. A stored 0
        // means the original rate.
        alSourcef(source_, AL_PITCH, frequency_ ? static_cast<float>(frequency_) / rate : 1.0f);
        if (!Is3D()) {
            // Pan as a direction on the unit circle in front of the listener, no distance loss.
            float a = static_cast<float>(pan_) / 10000.0f * 1.5707964f;
            // Relative to the listener, so the listener's moves and turns do not shift a flat
            // sound. Half pan, 5000, gives an angle of 45 degrees and a position of (0.707, 0,
            // -0.707).
            alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(source_, AL_POSITION, std::sin(a), 0.0f, -std::cos(a));
            if (data_->format.nChannels == 2) {
                // A stereo sound is not placed as a point: swing both of its channels toward the
                // panned side, so that full pan leaves it wholly on one side.
                const float side = 1.5707964f, front = 0.5235988f;
                // Angles run counter-clockwise in radians, left channel first, and rest at 30 and
                // -30 degrees. At p = 0.5 they are -30 and -60; at p = 1 both are -90, fully
                // right; at p = -1 both are 90.
                float p = static_cast<float>(pan_) / 10000.0f;
                float angles[2] = {front, -front};
                if (p > 0.0f) {
                    angles[0] = front + p * (-side - front);
                    angles[1] = -front + p * (-side + front);
                } else if (p < 0.0f) {
                    angles[0] = front - p * (side - front);
                    angles[1] = -front - p * (side + front);
                }
                alSourcefv(source_, AL_STEREO_ANGLES, angles);
            }
        }
    }
    HRESULT Apply3D(DWORD apply) {
        // A deferred change stays in the fields until CommitDeferredSettings calls this again with
        // DS3D_IMMEDIATE. With no source yet, EnsureSource does the same on the first Play.
        if (!Is3D() || !source_ || apply == DS3D_DEFERRED) return DS_OK;
        device_->Use();
        alSourcei(source_, AL_SOURCE_RELATIVE, mode_ == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
        // Negating z turns DirectSound's left-handed axes into OpenAL's right-handed ones. The
        // velocity and the listener's vectors must be flipped likewise, or sounds would move the
        // wrong way.
        alSource3f(source_, AL_POSITION, position_.x, position_.y, -position_.z);
        alSource3f(source_, AL_VELOCITY, velocity_.x, velocity_.y, -velocity_.z);
        alSourcef(source_, AL_REFERENCE_DISTANCE, minDistance_);
        alSourcef(source_, AL_MAX_DISTANCE, maxDistance_);
        alSourcef(source_, AL_ROLLOFF_FACTOR, device_->rolloff_);
        return DS_OK;
    }

    friend class Listener;
    friend class Device;

    Device* device_;
    DWORD flags_;
    std::shared_ptr<SampleData> data_;
    std::atomic<ULONG> refs_{1};
    bool primary_ = false;
    bool ring_ = false;
    ALuint source_ = 0;
    LONG volume_ = 0;
    LONG pan_ = 0;
    DWORD frequency_ = 0;
    DWORD pendingOffset_ = 0;
    bool looping_ = false;
    D3DVECTOR position_{0, 0, 0};
    D3DVECTOR velocity_{0, 0, 0};
    float minDistance_ = DS3D_DEFAULTMINDISTANCE;
    float maxDistance_ = DS3D_DEFAULTMAXDISTANCE;
    DWORD mode_ = DS3DMODE_NORMAL;
    // Ring feeding: chunks queued on the source, oldest first.
    DWORD chunkBytes_ = 0;
    DWORD queueCursor_ = 0;
    // Ring offset of the oldest chunk on the source; together with the source's own offset it
    // gives the play position.
    DWORD playedBase_ = 0;
    // Bytes fed since the last start or jump, used to end a ring that does not loop.
    DWORD queuedTotal_ = 0;
    bool ringPlaying_ = false;
    std::vector<ALuint> queued_;
    std::vector<ALuint> free_;
    std::vector<std::uint8_t> chunk_;
};

void Device::PumpRings() {
    // The caller holds AlLock(), which also protects the list while it is walked.
    if (rings_.empty()) return;
    Use();
    for (Buffer* b : rings_) b->FeedRing();
}

void Device::Run() {
    // Feeds the rings; on a silent device also mixes into nothing at the real rate, so sounds end.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::uint64_t rendered = 0;
    std::vector<std::int16_t> scratch(kRenderSlice * 2);
    std::unique_lock<std::mutex> l(runMutex_);
    while (!quit_) {
        // runMutex_ is free only during this wait. In the rest of a pass the thread holds it and
        // then takes AlLock(), so code that holds AlLock() must not wait for runMutex_.
        runCv_.wait_for(l, std::chrono::milliseconds(10));
        if (quit_) break;
        Guard g(AlLock());
        PumpRings();
        if (silentClock_) {
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            // Frames that should have been mixed since the start. Working from the total rather
            // than from each pass keeps rounding from adding up: after 10 ms at 22050 Hz it is
            // 220, after a full second 22050.
            std::uint64_t due = static_cast<std::uint64_t>(us) * rate_ / 1000000;
            while (rendered < due) {
                DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(due - rendered, kRenderSlice));
                alcRenderSamplesSOFT(dev_, scratch.data(), static_cast<ALCsizei>(n));
                rendered += n;
                // After a delay many slices may be due at once, so the rings are refilled after
                // each slice as they are in Render.
                PumpRings();
            }
        }
    }
}

HRESULT Device::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The smallest size accepted covers four DWORDs and a pointer, so a shorter description that
    // ends there passes too. Aggregation through outer is not supported.
    if (!desc || desc->dwSize < sizeof(DWORD) * 4 + sizeof(void*) || outer) return DSERR_INVALIDPARAM;
    auto data = std::make_shared<SampleData>();
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        // Stereo, 16 bits at 22050 Hz: 4 bytes a frame and 88200 bytes a second. This is only what
        // GetFormat reports until SetFormat replaces it.
        data->format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    } else {
        if (!FormatIsValid(desc->lpwfxFormat)) {
            std::fprintf(stderr, "Sound: unsupported buffer format\n");
            return DSERR_BADFORMAT;
        }
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        // OpenAL places only mono sounds in space, so a 3D buffer with two channels is refused.
        if ((desc->dwFlags & DSBCAPS_CTRL3D) && desc->lpwfxFormat->nChannels != 1) return DSERR_INVALIDPARAM;
        data->format = *desc->lpwfxFormat;
        // Cut to whole frames, for instance 1003 bytes to 1000 at 4 bytes a frame, so that a
        // cursor running round the buffer stays on frame boundaries.
        DWORD bytes = desc->dwBufferBytes - desc->dwBufferBytes % data->format.nBlockAlign;
        if (bytes == 0) return DSERR_INVALIDPARAM;
        // A fresh buffer holds silence.
        data->bytes.assign(bytes, data->format.wBitsPerSample == 8 ? 0x80 : 0);
    }
    *out = new Buffer(this, desc->dwFlags, std::move(data));
    return DS_OK;
}

HRESULT Device::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The cast yields null for a null pointer as well as for a buffer of another implementation.
    auto* src = dynamic_cast<Buffer*>(original);
    if (!src || src->Primary()) return DSERR_INVALIDCALL;
    *out = new Buffer(this, src->Flags(), src->Data());
    return DS_OK;
}

ULONG Listener::AddRef() { return device_->AddRef(); }
ULONG Listener::Release() { return device_->Release(); }

HRESULT Listener::SetPosition(float x, float y, float z, DWORD apply) {
    Guard g(AlLock());
    device_->Use();
    // Deferring begins before the change, so that the mixer holds the new value back until
    // CommitDeferredSettings lets all of them through together.
    if (apply == DS3D_DEFERRED) alDeferUpdatesSOFT();
    alListener3f(AL_POSITION, x, y, -z);
    return DS_OK;
}
HRESULT Listener::SetVelocity(float x, float y, float z, DWORD apply) {
    Guard g(AlLock());
    device_->Use();
    if (apply == DS3D_DEFERRED) alDeferUpdatesSOFT();
    alListener3f(AL_VELOCITY, x, y, -z);
    return DS_OK;
}
HRESULT Listener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) {
    Guard g(AlLock());
    device_->Use();
    if (apply == DS3D_DEFERRED) alDeferUpdatesSOFT();
    // The forward vector comes first, then the up vector, both with z negated.
    const ALfloat v[6] = {fx, fy, -fz, tx, ty, -tz};
    alListenerfv(AL_ORIENTATION, v);
    return DS_OK;
}
HRESULT Listener::SetRolloffFactor(float factor, DWORD apply) {
    if (factor < 0.0f || factor > 10.0f) return DSERR_INVALIDPARAM;
    Guard g(AlLock());
    // The factor is stored even when deferred. Apply3D then skips the sources, and the commit
    // picks the value up.
    device_->rolloff_ = factor;
    for (Buffer* b : device_->threeD_) b->Apply3D(apply);
    return DS_OK;
}
HRESULT Listener::SetDistanceFactor(float factor, DWORD apply) {
    // The speed of sound is 343.3 metres a second divided by the metres in one unit. For units of
    // a foot, 0.3048, that makes about 1126 units a second. Zero is refused as it would divide by
    // zero.
    if (!(factor > 0.0f)) return DSERR_INVALIDPARAM;
    Guard g(AlLock());
    device_->Use();
    if (apply == DS3D_DEFERRED) alDeferUpdatesSOFT();
    // Units to metres only matter to the Doppler shift: the speed of sound in units.
    alSpeedOfSound(343.3f / factor);
    return DS_OK;
}
HRESULT Listener::SetDopplerFactor(float factor, DWORD apply) {
    if (factor < 0.0f || factor > 10.0f) return DSERR_INVALIDPARAM;
    Guard g(AlLock());
    device_->Use();
    if (apply == DS3D_DEFERRED) alDeferUpdatesSOFT();
    alDopplerFactor(factor);
    return DS_OK;
}
HRESULT Listener::CommitDeferredSettings() {
    Guard g(AlLock());
    device_->Use();
    // Sources are brought up to date before deferring ends, so that they and the listener change
    // in the same mix.
    for (Buffer* b : device_->threeD_) b->Apply3D(DS3D_IMMEDIATE);
    alProcessUpdatesSOFT();
    return DS_OK;
}

ALCcontext* MakeContext(ALCdevice* dev, bool loopback, DWORD rate) {
    // Pairs of key and value, ended by the single 0 added below. The source counts are requests,
    // not guarantees.
    std::vector<ALCint> attrs = {ALC_MONO_SOURCES, 255, ALC_STEREO_SOURCES, 32, ALC_HRTF_SOFT, ALC_FALSE};
    if (loopback) {
        // A loopback device has no hardware to take its format from, so layout, sample type and
        // rate are stated here. They must match the interleaved 16-bit stereo that Render and Run
        // expect.
        const ALCint more[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, static_cast<ALCint>(rate)};
        attrs.insert(attrs.end(), std::begin(more), std::end(more));
    }
    attrs.push_back(0);
    ALCcontext* ctx = alcCreateContext(dev, attrs.data());
    if (!ctx) return nullptr;
    Guard g(AlLock());
    alcMakeContextCurrent(ctx);
    // Full volume up to the minimum distance, then falling, and constant beyond the maximum. With
    // a minimum of 1 and a rolloff of 1, a sound at distance 4 has a gain of 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return ctx;
}

void CloseSoundAtExit() {
    std::vector<void (*)()> steps;
    {
        Guard g(AlLock());
        Exits().exiting = true;
        // The steps are taken out under the lock and run without it, as they may release devices
        // and so join workers. A second call finds the list empty and runs none of them twice.
        steps.swap(Exits().steps);
    }
    // The newest owner first, as static destruction would.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
    // Counted while they close, so a release on another thread cannot delete one under us.
    std::vector<Device*> devices;
    {
        Guard g(AlLock());
        devices = Exits().devices;
        for (Device* device : devices) device->AddRef();
    }
    for (Device* device : devices) {
        // Closes the device even if others still hold references. Their later calls find no
        // current context and have no effect.
        device->Close();
        device->Release();
    }
}

} // namespace

namespace Platform {

void AddSoundExitStep(void (*step)()) {
    if (!step) return;
    Guard g(AlLock());
    // Once closing has begun the list has already been taken, so a step added now would never run.
    if (Exits().exiting) return;
    RegisterExitHook();
    Exits().steps.push_back(step);
}

void CloseSoundDevicesForExit() { CloseSoundAtExit(); }

int OpenSoundDeviceCount() {
    Guard g(AlLock());
    int open = 0;
    // Closed devices stay in the list until their last reference goes, hence the check on each
    // one.
    for (Device* device : Exits().devices) open += device->IsOpen() ? 1 : 0;
    return open;
}

namespace {

// Whether the machine has an ALSA sound card: "/proc/asound/cards" lists one. Without one the
// ALSA library prints its own errors for every attempt to open "default", which the mixer's ALSA
// and sndio backends (sndio opens ALSA underneath) both make.
bool HasAlsaSoundCard() {
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    // A missing file counts as having no card.
    if (!cards) return false;
    char line[256];
    bool any = false;
    while (!any && std::fgets(line, sizeof line, cards)) {
        // Card lines start with their number; the empty list says "--- no soundcards ---".
        const char* p = line;
        while (*p == ' ') ++p;
        any = *p >= '0' && *p <= '9';
    }
    std::fclose(cards);
    return any;
}

// The first open of a real output device decides for the whole process: a second sound user
// (music, videos) neither probes again nor says again that there is none.
enum class OutputProbe { NotYet, Found, None };
std::atomic<OutputProbe> g_outputProbe{OutputProbe::NotYet};

}  // namespace

HRESULT CreateSoundDevice(const SoundDeviceOptions& options, IDirectSound8** out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The mixer's own complaints about a missing device would repeat ours; it reads these settings
    // on its first use, and settings made outside still win.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Excludes just these two backends; the trailing comma keeps the others available. The
    // variable must be set before the first device is opened, because the mixer reads it only
    // then.
    if (g_outputProbe == OutputProbe::NotYet && !HasAlsaSoundCard()) setenv("ALSOFT_DRIVERS", "-alsa,-sndio,", 0);
    bool loopback = options.loopback;
    bool silent = false;
    DWORD rate = options.loopbackRate ? options.loopbackRate : 22050;
    ALCdevice* dev = nullptr;
    ALCcontext* ctx = nullptr;
    // An earlier attempt found no output, so go straight to the silent device. It is a loopback
    // device whose worker mixes and discards the sound in real time, so that sounds still reach
    // their end.
    if (!loopback && g_outputProbe == OutputProbe::None) {
        loopback = true;
        silent = true;
    }
    if (!loopback) {
        dev = alcOpenDevice(nullptr);
        if (dev) {
            ctx = MakeContext(dev, false, 0);
            // A device that opens but gives no context is treated like a missing one, which leads
            // to the silent fallback.
            if (!ctx) {
                alcCloseDevice(dev);
                dev = nullptr;
            }
        }
        if (!dev) {
            std::fprintf(stderr, "Sound: no output device, sound runs silent\n");
            g_outputProbe = OutputProbe::None;
            loopback = true;
            silent = true;
        } else {
            g_outputProbe = OutputProbe::Found;
        }
    }
    if (loopback) {
        dev = alcLoopbackOpenDeviceSOFT(nullptr);
        // Unlike a missing output device, this has no further fallback, so the caller gets an
        // error and out stays null.
        if (!dev) return DSERR_NODRIVER;
        ctx = MakeContext(dev, true, rate);
        if (!ctx) {
            alcCloseDevice(dev);
            return DSERR_NODRIVER;
        }
    }
    *out = new Device(dev, ctx, loopback, silent, rate);
    return DS_OK;
}

bool RenderSoundLoopback(IDirectSound8* device, std::int16_t* out, DWORD frames) {
    // Gives null for a null pointer or a foreign device, and the result is then false.
    // Device::Render itself refuses devices that are not plain loopback.
    auto* d = dynamic_cast<Device*>(device);
    return d && out && d->Render(out, frames);
}

} // namespace Platform

HRESULT DirectSoundCreate8(const void*, IDirectSound8** out, void* outer) {
    if (outer) return DSERR_INVALIDPARAM;
    // The device identifier is ignored. Default options are used, and the choice of output is left
    // to CreateSoundDevice.
    return Platform::CreateSoundDevice(Platform::SoundDeviceOptions{}, out);
}

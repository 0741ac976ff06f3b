#pragma once
// Sound loaders turn a sound file into sample data an audio buffer can take, whole or
// piece by piece while the sound plays. Reference counted and recycled through a
// small pool; errors are codes on the loader, printed by the users.

#include <atomic>
#include <cstdint>

#include "core/containers/simple_array.h"

class ImaAdpcmDecoder;

class SoundLoader {
public:
    enum Error : int32_t {
        eNoError = 0,
        eFileNotFound = 1,
        eOpenError = 2,
        eInvalidFormat = 3,
        eInvalidData = 4,
        eNotEnoughMemory = 5,
        eReadError = 6,
        eUnknown = 7,
    };
    enum Type : int32_t { tWAV = 0, tPCM = 1, tBase = 2, numTypes = 3 };
    enum AudioFormat : uint32_t { afMono8 = 0, afStereo8 = 1, afMono16 = 2, afStereo16 = 3, afOther = 4 };

    static constexpr unsigned kMaxChunks = 4;
    static constexpr unsigned kPoolSize = 8;

    // Joins folder and name, adds the default extension to a bare name, then load().
    static SoundLoader* open(const char* name, const char* folder, int storage, bool stream);
    // The caller owns one reference and checks getError(). A path that leaves its storage
    // root (or a storage without root) is refused with a logged error: null, nothing opened.
    static SoundLoader* load(const char* path, int storage, bool stream);
    static SoundLoader* createLoader(int type);
    // Log text of an error code ("Unknown error code!" above 7).
    static const char* errorText(int32_t code);

    // Start-up and shutdown of the loader lock and the pool.
    static void initPool();
    static void shutdownPool();
    static unsigned _pooledCount();

    void addRef() { mRefCount.fetch_add(1); }
    // The last reference resets the loader and returns it to the pool.
    void release();
    int32_t getRefCount() const { return mRefCount.load(); }

    virtual bool rewind();
    virtual uint32_t getReadSize() const { return 32768; }
    virtual int getType() const { return tBase; }
    virtual bool parse(const uint8_t* bytes, uint32_t size);
    virtual uint32_t decode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, uint32_t* consumed);
    virtual uint32_t getDecodedSize(uint32_t rawBytes) const;
    // The data must be decoded (IMA ADPCM), rather than copied as samples.
    virtual bool isEncoded() const { return false; }

    // Takes over `bytes` (allocated with malloc) when it returns true.
    bool loadFromMemory(uint8_t* bytes, uint32_t size);
    bool prepareStreaming();
    bool nextChunk();
    uint32_t decodeInto(uint32_t rawBytes);

    int32_t getError() const { return mError; }
    bool isValid() const { return mValid; }
    bool isStreaming() const { return mStreaming; }
    uint32_t getChannels() const { return mChannels; }
    uint32_t getBitsPerSample() const { return mBitsPerSample; }
    uint32_t getSampleRate() const { return mSampleRate; }
    uint32_t getAudioFormat() const { return mAudioFormat; }
    uint32_t getDataOffset() const { return mDataOffset; }
    uint32_t getDataSize() const { return mDataSize; }
    const uint8_t* getCurrentData() const { return mCurrentData; }
    uint32_t getCurrentSize() const { return mCurrentSize; }
    unsigned getNumFilledChunks() const { return mFilledChunks.size(); }
    // A decoded chunk other than the current one is ready.
    bool hasChunkWaiting() const { return mFilledChunks.size() > (mCurrentData ? 1u : 0u); }
    // The stream still holds sample data (no stream, or its position inside the data).
    bool streamHasData() const;

    static const char* defaultExtension() { return ".wav"; }

protected:
    SoundLoader() = default;
    virtual ~SoundLoader();
    // Clears every field; the subclass part first.
    virtual void reset();

    void setError(int32_t e) { mError = e; }

    struct FilledChunk {
        uint8_t* data;
        uint32_t filled;
    };

    std::atomic<int32_t> mRefCount{1};
    bool mValid = false;
    uint32_t mChannels = 0;
    uint32_t mBitsPerSample = 0;
    uint32_t mSampleRate = 0;
    uint32_t mAudioFormat = 0;
    uint32_t mDataOffset = 0;
    uint32_t mDataSize = 0;
    simple_array<uint8_t*, kMaxChunks> mFreeChunks;
    simple_array<FilledChunk, kMaxChunks> mFilledChunks;
    int32_t mChunkSize = 0;
    bool mOwnsChunks = false;
    const uint8_t* mCurrentData = nullptr;
    uint32_t mCurrentSize = 0;
    bool mStreaming = false;
    int32_t mStream = 0;
    uint8_t* mReadBuffer = nullptr;
    uint32_t mReadBufferSize = 0;
    uint32_t mCarry = 0;
    int32_t mError = eNoError;

private:
    static void destroy(SoundLoader* l) { delete l; }
};

class WAVSoundLoader : public SoundLoader {
public:
    WAVSoundLoader() = default;
    uint32_t getReadSize() const override { return 65536; }
    int getType() const override { return tWAV; }
    bool parse(const uint8_t* bytes, uint32_t size) override;
    uint32_t decode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, uint32_t* consumed) override;
    uint32_t getDecodedSize(uint32_t rawBytes) const override;
    bool isEncoded() const override { return mDecoder != nullptr; }

    uint32_t getSamplesPerBlock() const { return mSamplesPerBlock; }
    uint32_t getBlockAlign() const { return mBlockAlign; }

protected:
    ~WAVSoundLoader() override;
    void reset() override;

private:
    ImaAdpcmDecoder* mDecoder = nullptr;
    uint32_t mSamplesPerBlock = 0;
    uint32_t mBlockAlign = 0;
};

class PCMSoundLoader : public SoundLoader {
public:
    PCMSoundLoader() = default;
    uint32_t getReadSize() const override { return 65536; }
    int getType() const override { return tPCM; }
    bool parse(const uint8_t*, uint32_t) override { return mValid; }
};

#include "media/sound/SoundLoaders/SoundLoader.h"

#include <cstdlib>
#include <cstring>

#include "core/containers/simple_string.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/task.h"
#include "media/sound/SoundLoaders/codecs/ImaAdpcmDecoder.h"

namespace {

task::CriticalSection* gLoaderLock = nullptr;
simple_array<SoundLoader*, SoundLoader::kPoolSize> gFreeLoaders;
// Loaders released after the pool's shutdown (streamed buffers go with the sound manager,
// which shuts down later) are deleted instead of pooled.
bool gPoolOpen = false;

const char* const kErrorTexts[] = {"OK",          "File not found",    "Error while opening file",
                                   "File has invalid format", "Invalid file data", "Not enough memory",
                                   "File read error", "Unknown"};

uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The file layer behind the loaders: whole reads and numbered streams.
bool fileExists(int storage, const char* path) { return file::exists(storage, path); }
int64_t fileSize(int storage, const char* path) { return file::getSize(storage, path); }
uint8_t* fileReadAll(int storage, const char* path, uint32_t* size) {
    return reinterpret_cast<uint8_t*>(file::readData(storage, path, size));
}
int32_t streamOpen(int storage, const char* path) { return file::streamOpen(storage, path); }
int32_t streamRead(int32_t id, uint8_t* buf, uint32_t size) {
    return file::streamRead(id, reinterpret_cast<char*>(buf), size);
}
int64_t streamPosition(int32_t id) {
    int size = 0;
    return file::streamGetPosition(id, &size);
}
bool streamSetPosition(int32_t id, uint32_t pos) { return file::streamSetPosition(id, static_cast<int>(pos)); }
void streamClose(int32_t id) { file::streamClose(id); }

// Byte count of one sample frame as the audio buffer will see it.
uint32_t frameBytes(uint32_t audioFormat) {
    switch (audioFormat) {
        case SoundLoader::afMono8: return 1;
        case SoundLoader::afStereo8:
        case SoundLoader::afMono16: return 2;
        case SoundLoader::afStereo16: return 4;
        default: return 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Pool

void SoundLoader::initPool() {
    if (!gLoaderLock) gLoaderLock = task::createCriticalSection();
    gPoolOpen = true;
    ImaAdpcmDecoder::buildIndexTable();
}

void SoundLoader::shutdownPool() {
    {
        task::ScopedLock lock(gLoaderLock);
        for (SoundLoader* l : gFreeLoaders) destroy(l);
        gFreeLoaders.clear();
        gPoolOpen = false;
    }
    task::deleteCriticalSection(gLoaderLock);
    gLoaderLock = nullptr;
}

unsigned SoundLoader::_pooledCount() {
    task::ScopedLock lock(gLoaderLock);
    return gFreeLoaders.size();
}

const char* SoundLoader::errorText(int32_t code) {
    if (code < 0 || code > eUnknown) return "Unknown error code!";
    return kErrorTexts[code];
}

SoundLoader* SoundLoader::createLoader(int type) {
    if (!QUV_CHECK(type < numTypes)) return nullptr;
    {
        task::ScopedLock lock(gLoaderLock);
        for (unsigned i = 0; i < gFreeLoaders.size(); ++i) {
            SoundLoader* l = gFreeLoaders[i];
            if (l->getType() == type) {
                gFreeLoaders[i] = gFreeLoaders.back();
                gFreeLoaders.pop();
                l->mRefCount.store(1);
                return l;
            }
        }
    }
    switch (type) {
        case tWAV: return new WAVSoundLoader();
        case tPCM: return new PCMSoundLoader();
        default: QUV_LOG_ERROR("Couldn't create loader, unknown type ('%d')!\n", type); return nullptr;
    }
}

void SoundLoader::release() {
    int32_t left = mRefCount.fetch_sub(1) - 1;
    if (!QUV_CHECK(left >= 0)) return;
    if (left > 0) return;
    task::ScopedLock lock(gLoaderLock);
    if (!gPoolOpen) {
        destroy(this);
        return;
    }
    reset();
    if (!QUV_CHECK(gFreeLoaders.indexOf(this) < 0)) return;
    if (!gFreeLoaders.canAdd()) {
        destroy(gFreeLoaders[0]);
        gFreeLoaders.removeAt(0);
    }
    gFreeLoaders.add(this);
}

SoundLoader::~SoundLoader() { SoundLoader::reset(); }

void SoundLoader::reset() {
    mError = eNoError;
    mCurrentData = nullptr;
    mCurrentSize = 0;
    if (mOwnsChunks) {
        for (const FilledChunk& c : mFilledChunks) free(c.data);
        for (uint8_t* c : mFreeChunks) free(c);
    }
    mFilledChunks.clear();
    mFreeChunks.clear();
    mChunkSize = 0;
    mOwnsChunks = false;
    if (mStream) streamClose(mStream);
    mStream = 0;
    mStreaming = false;
    free(mReadBuffer);
    mReadBuffer = nullptr;
    mReadBufferSize = 0;
    mCarry = 0;
    mValid = false;
    mChannels = mBitsPerSample = mSampleRate = mAudioFormat = mDataOffset = mDataSize = 0;
}

// ---------------------------------------------------------------------------------------
// Opening

SoundLoader* SoundLoader::open(const char* name, const char* folder, int storage, bool stream) {
    if (!QUV_CHECK(name && *name)) return nullptr;
    simple_string<256> path;
    if (folder && *folder) {
        path.assign(folder);
        if (folder[strlen(folder) - 1] != '/') path.append("/");
    }
    path.append(name);
    if (!strchr(name + 1, '.') && name[0] != '.') {
        task::ScopedLock lock(gLoaderLock);
        path.append(defaultExtension());
    }
    return load(path.c_str(), storage, stream);
}

SoundLoader* SoundLoader::load(const char* path, int storage, bool stream) {
    if (!QUV_CHECK(path && *path)) return nullptr;
    // Sound names come from configuration and scripts: they stay inside their storage root.
    file::Path confined;
    if (!file::getConfinedFullPath(storage, path, confined)) return nullptr;
    const char* ext = strrchr(path + 1, '.');
    SoundLoader* l = createLoader(ext && strcmp(ext, ".wav") == 0 ? tWAV : tBase);
    if (!l) return nullptr;

    if (!fileExists(storage, path)) {
        l->setError(eFileNotFound);
        return l;
    }
    int32_t id = 0;
    if (stream && static_cast<int64_t>(l->getReadSize()) < fileSize(storage, path) &&
        (id = streamOpen(storage, path)) != 0) {
        l->mStreaming = true;
        l->mStream = id;
        l->mReadBufferSize = l->getReadSize();
        l->mReadBuffer = static_cast<uint8_t*>(quv_malloc(static_cast<int>(l->mReadBufferSize)));
        if (!l->mReadBuffer) {
            l->mReadBufferSize = 0;
            l->setError(eNotEnoughMemory);
            return l;
        }
        int32_t got = streamRead(id, l->mReadBuffer, l->mReadBufferSize);
        if (got <= 0) {
            l->setError(eReadError);
            return l;
        }
        if (l->parse(l->mReadBuffer, static_cast<uint32_t>(got)) && l->mError == eNoError && l->prepareStreaming())
            l->rewind();
        else if (l->mError == eNoError)
            l->setError(eUnknown);
        return l;
    }

    uint32_t size = 0;
    uint8_t* bytes = fileReadAll(storage, path, &size);
    if (!bytes || size == 0) {
        free(bytes);
        l->setError(eOpenError);
        return l;
    }
    if (!l->loadFromMemory(bytes, size)) free(bytes);
    return l;
}

// ---------------------------------------------------------------------------------------
// Decode pipeline

bool SoundLoader::parse(const uint8_t*, uint32_t) { return false; }

uint32_t SoundLoader::decode(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t*) { return 0xFFFFFFFFu; }

uint32_t SoundLoader::getDecodedSize(uint32_t) const { return 0; }

namespace {
uint32_t copySamples(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, uint32_t* consumed) {
    *consumed = srcLen;
    if (!dst) return srcLen;
    uint32_t n = srcLen < dstLen ? srcLen : dstLen;
    memcpy(dst, src, n);
    *consumed = n;
    return n;
}
}  // namespace

bool SoundLoader::loadFromMemory(uint8_t* bytes, uint32_t size) {
    task::ScopedLock lock(gLoaderLock);
    if (!parse(bytes, size) || mError != eNoError) {
        if (mError == eNoError) mError = eUnknown;
        return false;
    }
    if (!mValid) {
        mError = eUnknown;
        return false;
    }
    // A data chunk may declare more than the file holds: use what is there, in whole
    // sample frames (the audio buffer refuses a partial one).
    if (mDataOffset > size) mDataOffset = size;
    if (mDataSize > size - mDataOffset) {
        mDataSize = size - mDataOffset;
        if (!isEncoded()) mDataSize -= mDataSize % frameBytes(mAudioFormat);
    }

    uint32_t d = getDecodedSize(mDataSize);
    bool separate = d != 0;
    // Encoded data too short for one block decodes to nothing; it is never passed on as samples.
    if (isEncoded() && !separate) {
        mError = eInvalidData;
        return false;
    }
    if (separate) {
        auto* mem = static_cast<uint8_t*>(quv_malloc(static_cast<int>(d)));
        if (!mem) {
            mError = eNotEnoughMemory;
            return false;
        }
        mOwnsChunks = true;
        mChunkSize = static_cast<int32_t>(d);
        uint32_t consumed = 0;
        uint32_t filled = decode(bytes + mDataOffset, mDataSize, mem, d, &consumed);
        if (filled == 0xFFFFFFFFu) filled = 0;
        mFilledChunks.add({mem, filled});
        mCurrentData = mem;
        mCurrentSize = filled;
    } else {
        mOwnsChunks = true;
        mChunkSize = static_cast<int32_t>(size);
        mFilledChunks.add({bytes, size});
        mCurrentData = bytes + mDataOffset;
        mCurrentSize = mDataSize;
    }
    if (!mCurrentData || mCurrentSize == 0) {
        mError = eUnknown;
        if (!separate) {
            // The caller keeps (and frees) the bytes it handed in.
            mFilledChunks.clear();
            mOwnsChunks = false;
            mCurrentData = nullptr;
        }
        return false;
    }
    if (separate) free(bytes);
    return true;
}

bool SoundLoader::prepareStreaming() {
    if (!mValid || !mFreeChunks.empty()) {
        mError = eUnknown;
        return false;
    }
    mOwnsChunks = true;
    uint32_t chunk = mReadBufferSize;
    if (uint32_t d = getDecodedSize(mReadBufferSize)) chunk = d;
    mChunkSize = static_cast<int32_t>(chunk);
    for (unsigned i = 0; i < kMaxChunks; ++i) {
        auto* mem = static_cast<uint8_t*>(quv_malloc(static_cast<int>(chunk)));
        if (!mem) {
            mError = eNotEnoughMemory;
            return false;
        }
        mFreeChunks.add(mem);
    }
    return true;
}

bool SoundLoader::rewind() {
    if (!mStream) return false;
    mCurrentData = nullptr;
    mCurrentSize = 0;
    mCarry = 0;
    for (const FilledChunk& c : mFilledChunks) mFreeChunks.add(c.data);
    mFilledChunks.clear();
    return streamSetPosition(mStream, mDataOffset);
}

bool SoundLoader::streamHasData() const {
    if (!mStream) return true;
    int64_t pos = streamPosition(mStream);
    return pos >= 0 && pos < static_cast<int64_t>(mDataOffset) + mDataSize;
}

bool SoundLoader::nextChunk() {
    if (mCurrentData && !mFilledChunks.empty()) {
        mFreeChunks.add(mFilledChunks[0].data);
        mFilledChunks.removeAt(0);
    }
    mCurrentData = nullptr;
    mCurrentSize = 0;
    if (mStreaming && mReadBuffer) {
        unsigned reads = kMaxChunks - mFilledChunks.size();
        const int64_t end = static_cast<int64_t>(mDataOffset) + mDataSize;
        for (unsigned i = 0; i < reads; ++i) {
            int64_t pos = streamPosition(mStream);
            if (pos < 0 || pos >= end) break;
            int64_t want = end - pos;
            if (want > static_cast<int64_t>(mReadBufferSize - mCarry)) want = mReadBufferSize - mCarry;
            if (want <= 0) break;
            int32_t got = streamRead(mStream, mReadBuffer + mCarry, static_cast<uint32_t>(want));
            if (got <= 0) break;
            if (decodeInto(static_cast<uint32_t>(got) + mCarry) == 0) break;
        }
    }
    if (!mFilledChunks.empty()) {
        mCurrentData = mFilledChunks[0].data;
        mCurrentSize = mFilledChunks[0].filled;
        return true;
    }
    return false;
}

uint32_t SoundLoader::decodeInto(uint32_t n) {
    if (n == 0) return 0;
    bool otherChunk = mFilledChunks.size() > 1 || (mFilledChunks.size() == 1 && !mCurrentData);
    FilledChunk* chunk = nullptr;
    if (otherChunk && mFilledChunks.back().filled + getDecodedSize(n) < static_cast<uint32_t>(mChunkSize)) {
        chunk = &mFilledChunks.back();
    } else {
        if (mFilledChunks.size() >= kMaxChunks || mFreeChunks.empty()) {
            mCarry = n;  // keep the bytes for the next call
            return 0;
        }
        uint8_t* mem = mFreeChunks[0];
        mFreeChunks.removeAt(0);
        mFilledChunks.add({mem, 0});
        chunk = &mFilledChunks.back();
    }
    uint32_t consumed = 0;
    uint32_t wrote = decode(mReadBuffer, n, chunk->data + chunk->filled,
                            static_cast<uint32_t>(mChunkSize) - chunk->filled, &consumed);
    if (wrote == 0xFFFFFFFFu) wrote = 0;
    if (consumed > n) consumed = n;
    chunk->filled += wrote;
    mCarry = n - consumed;
    if (mCarry) memmove(mReadBuffer, mReadBuffer + consumed, mCarry);
    return consumed;
}

// ---------------------------------------------------------------------------------------
// WAV

WAVSoundLoader::~WAVSoundLoader() { WAVSoundLoader::reset(); }

void WAVSoundLoader::reset() {
    delete mDecoder;
    mDecoder = nullptr;
    mSamplesPerBlock = 0;
    mBlockAlign = 0;
    SoundLoader::reset();
}

bool WAVSoundLoader::parse(const uint8_t* bytes, uint32_t size) {
    if (!bytes || size < 36) {
        mError = eInvalidData;
        return false;
    }
    auto findChunk = [&](uint32_t p, const char* id, uint32_t* at) {
        while (static_cast<uint64_t>(p) + 8 <= size) {
            uint32_t s = readU32(bytes + p + 4);
            if (memcmp(bytes + p, id, 4) == 0) {
                *at = p;
                return true;
            }
            if (s >= size - p - 8) return false;
            p += 8 + s + (s & 1);
        }
        return false;
    };

    uint32_t fmt = 0;
    if (!findChunk(12, "fmt ", &fmt) || size - fmt < 24) {
        mError = eInvalidFormat;
        return false;
    }
    const uint32_t fmtSize = readU32(bytes + fmt + 4);
    const uint16_t tag = readU16(bytes + fmt + 8);
    const uint32_t channels = readU16(bytes + fmt + 10);
    const uint32_t rate = readU32(bytes + fmt + 12);
    const uint32_t blockAlign = readU16(bytes + fmt + 20);
    const uint32_t bits = readU16(bytes + fmt + 22);
    // The data search follows the declared format chunk size, whatever its length (16, 18, 20 or more).
    if (fmtSize < 16 || fmtSize >= size - fmt - 8) {
        mError = eInvalidFormat;
        return false;
    }
    uint32_t data = 0;
    if (!findChunk(fmt + 8 + fmtSize + (fmtSize & 1), "data", &data)) {
        mError = eInvalidFormat;
        return false;
    }
    const uint32_t dataSize = readU32(bytes + data + 4);
    if (dataSize == 0 || channels == 0 || rate == 0) {
        mError = eInvalidFormat;
        return false;
    }
    const bool ima = tag == 17;
    // IMA blocks decode to frames of every channel, which the audio buffer takes as stereo
    // at most: more channels would not come out as whole frames.
    if (ima && (blockAlign < 4 * channels || channels > 2)) {
        mError = eInvalidFormat;
        return false;
    }

    mDataSize = dataSize;
    mDataOffset = data + 8;
    mChannels = channels;
    mSampleRate = rate;
    mBitsPerSample = bits;
    if (ima) {
        mBitsPerSample = 16;
        delete mDecoder;
        mDecoder = new ImaAdpcmDecoder();
        mBlockAlign = blockAlign;
        mSamplesPerBlock = ImaAdpcmDecoder::samplesInBlock(blockAlign, channels);
    }
    if (mBitsPerSample == 8)
        mAudioFormat = channels == 1 ? afMono8 : afStereo8;
    else if (mBitsPerSample == 16)
        mAudioFormat = channels == 1 ? afMono16 : afStereo16;
    else
        mAudioFormat = afOther;
    if (!ima) {
        // Whole sample frames only: the audio buffer refuses a partial one.
        uint32_t frame = frameBytes(mAudioFormat);
        mDataSize -= mDataSize % frame;
        if (mDataSize == 0) {
            mError = eInvalidFormat;
            return false;
        }
    }
    mValid = true;
    return true;
}

uint32_t WAVSoundLoader::getDecodedSize(uint32_t raw) const {
    if (!mDecoder) return 0;
    uint32_t samples = ImaAdpcmDecoder::samplesInBlock(raw, mChannels);
    return samples * 2 * mChannels;
}

uint32_t WAVSoundLoader::decode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen,
                                uint32_t* consumed) {
    // Whole sample frames only; a partial one waits for its rest (a cut file drops it).
    if (!mDecoder) return copySamples(src, srcLen - srcLen % frameBytes(mAudioFormat), dst, dstLen, consumed);
    *consumed = 0;
    if (!dst || mBlockAlign == 0) return 0;
    const uint32_t n = mChannels;
    uint32_t written = 0;
    uint32_t pos = 0;
    while (pos < srcLen) {
        uint32_t r = srcLen - pos < mBlockAlign ? srcLen - pos : mBlockAlign;
        uint32_t samples = ImaAdpcmDecoder::samplesInBlock(r, n);
        uint32_t bytesOut = samples * n * 2;
        if (samples == 0 || bytesOut > dstLen - written) break;
        auto* out = reinterpret_cast<int16_t*>(dst + written);
        for (uint32_t c = 0; c < n; ++c) mDecoder->decodeBlock(src + pos, c, n, samples, out);
        written += bytesOut;
        pos += r;
        *consumed = pos;
    }
    return written;
}

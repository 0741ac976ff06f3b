#pragma once
// Byte buffer with one read/write position. Flags decide the behaviour at the edges:
// read-only buffers refuse writes, resizable ones grow on demand, and safe mode fails
// quietly where a normal buffer also asserts.

#include <cstdint>

#include "core/containers/FlagSet.h"

class MemoryBuffer : public FlagSet<unsigned char, unsigned char> {
public:
    enum Flags : unsigned char {
        fReadOnly = 1,
        fSafeMode = 4,
        fOwnsBuffer = 8,
        fResizable = 16,
    };
    static constexpr uint8_t kKeepFlags = 0xFF;

    explicit MemoryBuffer(uint8_t flags = 0) { mFlags = flags; }
    // A buffer holding a copy of `src` (see setData).
    MemoryBuffer(const void* src, uint32_t len, uint8_t flags) { setData(src, len, flags); }
    ~MemoryBuffer() { free(); }
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;

    // Replaces the contents with a copy of `src`; flags other than kKeepFlags replace all flags.
    bool setData(const void* src, uint32_t len, uint8_t flags = kKeepFlags);
    bool allocate(uint32_t size);
    bool reallocate(uint32_t newSize);
    bool write(const void* src, uint32_t len);
    bool read(void* dst, uint32_t len);

    uint8_t readByteOr(uint8_t def) { return readValue<uint8_t>(def); }
    float readFloatOr(float def) { return readValue<float>(def); }
    uint32_t readUInt32Or(uint32_t def) { return readValue<uint32_t>(def); }
    uint16_t readUInt16() { return readValue<uint16_t>(0); }
    uint8_t readByte() { return readValue<uint8_t>(0); }

    bool setPosition(uint32_t pos);
    bool skip(int delta);
    void discardFront(uint32_t n);
    void free();

    // Hands the memory to the caller (who frees it with free() when the buffer owned it)
    // and leaves the buffer empty.
    void* detach();

    uint8_t* getData() { return mBuffer; }
    const uint8_t* getData() const { return mBuffer; }
    uint32_t getSize() const { return mSize; }
    uint32_t getPosition() const { return mPos; }

private:
    template <typename T>
    T readValue(T def) {
        T v;
        return read(&v, sizeof(v)) ? v : def;
    }
    // Grows a resizable buffer so that it holds at least `needed` bytes.
    bool grow(uint32_t needed);
    void clear();

    uint8_t* mBuffer = nullptr;
    uint32_t mSize = 0;
    uint32_t mPos = 0;
};

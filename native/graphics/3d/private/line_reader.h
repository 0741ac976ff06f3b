#pragma once
// Walks a text buffer line by line: at most 511 characters of a line are copied (a longer
// line goes on as the next one), and the line feeds and carriage returns after each line
// are skipped, so empty lines vanish.

#include <cstddef>
#include <cstring>

class LineReader {
public:
    LineReader(const char* data, size_t size) : mData(data), mSize(size) {}

    // False at the end of the buffer.
    bool next() {
        if (mPos >= mSize) return false;
        size_t n = 0;
        while (mPos < mSize && mData[mPos] != '\n' && n < sizeof(mLine) - 1) {
            const char c = mData[mPos++];
            mLine[n++] = c ? c : ' ';
        }
        mLine[n] = 0;
        while (mPos < mSize && (mData[mPos] == '\n' || mData[mPos] == '\r')) ++mPos;
        return true;
    }
    const char* line() const { return mLine; }
    bool startsWith(const char* prefix) const { return strncmp(mLine, prefix, strlen(prefix)) == 0; }
    bool atEnd() const { return mPos >= mSize; }

private:
    const char* mData;
    size_t mSize;
    size_t mPos = 0;
    char mLine[512];
};

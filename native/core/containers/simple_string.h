#pragma once
// Fixed-capacity strings held inline. Anything that would overflow asserts and is cut;
// nothing is ever written past the capacity.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/prerequisites.h"

template <typename CharT, unsigned SIZE>
class basic_simple_string {
    static_assert(SIZE >= 1, "capacity must hold the terminator");

public:
    using char_type = CharT;
    static constexpr unsigned capacity = SIZE;

    basic_simple_string() { mChars[0] = 0; }
    basic_simple_string(const CharT* v) { assign(v); }
    template <unsigned M>
    basic_simple_string(const basic_simple_string<CharT, M>& o) {
        assign(o.c_str());
    }
    basic_simple_string(const basic_simple_string& o) = default;
    basic_simple_string& operator=(const basic_simple_string& o) = default;
    basic_simple_string& operator=(const CharT* v) {
        assign(v);
        return *this;
    }

    void assign(const CharT* v) {
        mLength = 0;
        mChars[0] = 0;
        append(v);
    }

    void append(const CharT* v) {
        if (!QUV_CHECK(v)) return;
        const CharT* p = v;
        while (*p && mLength + 1 < SIZE) mChars[mLength++] = *p++;
        mChars[mLength] = 0;
        QUV_ASSERT(!*p);
    }

    void append(const CharT* v, unsigned count) {
        if (!QUV_CHECK(v)) return;
        unsigned i = 0;
        while (i < count && mLength + 1 < SIZE) mChars[mLength++] = v[i++];
        mChars[mLength] = 0;
        QUV_ASSERT(i == count);
    }

    void append(CharT c) {
        if (!QUV_CHECK(mLength+1 < SIZE)) return;
        mChars[mLength++] = c;
        mChars[mLength] = 0;
    }

    basic_simple_string& operator+=(const CharT* v) {
        append(v);
        return *this;
    }
    basic_simple_string& operator+=(CharT c) {
        append(c);
        return *this;
    }

    // printf into the whole buffer; cut with an assertion when it does not fit.
    void format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        mLength = 0;
        mChars[0] = 0;
        if (!QUV_CHECK(format)) return;
        va_list args;
        va_start(args, format);
        appendFormatV(format, args);
        va_end(args);
    }

    void appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!QUV_CHECK(format)) return;
        va_list args;
        va_start(args, format);
        appendFormatV(format, args);
        va_end(args);
    }

    void appendFormatV(const char* format, va_list args) {
        if constexpr (sizeof(CharT) == 1) {
            unsigned bufLen = SIZE - mLength;
            int numChars = vsnprintf(reinterpret_cast<char*>(mChars) + mLength, bufLen, format, args);
            if (numChars < 0) {
                mChars[mLength] = 0;
                return;
            }
            QUV_ASSERT(numChars < (int)bufLen);
            mLength += static_cast<unsigned>(numChars) < bufLen ? static_cast<unsigned>(numChars) : bufLen - 1;
            mChars[mLength] = 0;
        } else {
            // Wide text: format narrow (UTF-8), then widen.
            char tmp[SIZE * 4 + 1];
            int numChars = vsnprintf(tmp, sizeof(tmp), format, args);
            if (numChars < 0) return;
            appendUtf8(tmp);
        }
    }

    int find(const CharT* substr, unsigned from = 0) const {
        if (!QUV_CHECK(substr)) return -1;
        if (mLength == 0 || !*substr) return -1;
        unsigned n = 0;
        while (substr[n]) ++n;
        for (unsigned i = from; i + n <= mLength; ++i) {
            unsigned k = 0;
            while (k < n && mChars[i + k] == substr[k]) ++k;
            if (k == n) return static_cast<int>(i);
        }
        return -1;
    }

    int findChar(CharT c, unsigned from = 0) const {
        for (unsigned i = from; i < mLength; ++i)
            if (mChars[i] == c) return static_cast<int>(i);
        return -1;
    }

    // Replaces every occurrence; stops, leaving the rest, at the first that would not fit.
    void replace(const CharT* what, const CharT* withStr) {
        if (!QUV_CHECK(withStr)) return;
        if (!what || !*what) return;
        unsigned wl = 0, rl = 0;
        while (what[wl]) ++wl;
        while (withStr[rl]) ++rl;
        int pos = find(what);
        while (pos >= 0) {
            unsigned p = static_cast<unsigned>(pos);
            if (mLength - wl + rl >= SIZE) return;
            memmove(mChars + p + rl, mChars + p + wl, (mLength - p - wl + 1) * sizeof(CharT));
            memcpy(mChars + p, withStr, rl * sizeof(CharT));
            mLength = mLength - wl + rl;
            pos = find(what, p + rl);
        }
    }

    // Erases fromPos..toPos inclusive.
    void erase(unsigned fromPos, unsigned toPos) {
        if (!QUV_CHECK(toPos >= fromPos)) return;
        if (!QUV_CHECK(toPos < mLength)) return;
        memmove(mChars + fromPos, mChars + toPos + 1, (mLength - toPos) * sizeof(CharT));
        mLength -= toPos - fromPos + 1;
    }

    basic_simple_string substr(unsigned fromPos, unsigned count) const {
        basic_simple_string r;
        if (!QUV_CHECK(fromPos+count <= mLength)) return r;
        memcpy(r.mChars, mChars + fromPos, count * sizeof(CharT));
        r.mLength = count;
        r.mChars[count] = 0;
        return r;
    }

    void removeLast(unsigned num) {
        if (!QUV_CHECK(mLength >= num)) return;
        mLength -= num;
        mChars[mLength] = 0;
    }

    CharT last() const {
        if (!QUV_CHECK(!empty())) return 0;
        return mChars[mLength - 1];
    }

    void clear() {
        mLength = 0;
        mChars[0] = 0;
    }

    unsigned length() const { return mLength; }
    unsigned size() const { return mLength; }
    bool empty() const { return mLength == 0; }
    const CharT* c_str() const { return mChars; }
    CharT* data() { return mChars; }

    CharT operator[](unsigned i) const { return i < mLength ? mChars[i] : 0; }

    // Sets the length after the buffer was written through data().
    void updateLength() {
        mChars[SIZE - 1] = 0;
        mLength = 0;
        while (mChars[mLength]) ++mLength;
    }

    int compare(const CharT* o) const {
        if (!o) return 1;
        unsigned i = 0;
        for (; mChars[i] && mChars[i] == o[i]; ++i) {}
        return static_cast<int>(mChars[i]) - static_cast<int>(o[i]);
    }
    bool operator==(const CharT* o) const { return compare(o) == 0; }
    bool operator!=(const CharT* o) const { return compare(o) != 0; }
    bool operator<(const CharT* o) const { return compare(o) < 0; }
    template <unsigned M>
    bool operator==(const basic_simple_string<CharT, M>& o) const {
        return compare(o.c_str()) == 0;
    }
    bool operator==(const basic_simple_string& o) const { return compare(o.c_str()) == 0; }

    bool equalsNoCase(const CharT* o) const {
        if (!o) return false;
        unsigned i = 0;
        for (; mChars[i] && o[i]; ++i)
            if (lower(mChars[i]) != lower(o[i])) return false;
        return mChars[i] == o[i];
    }

    bool startsWith(const CharT* prefix) const {
        if (!prefix) return false;
        for (unsigned i = 0; prefix[i]; ++i)
            if (i >= mLength || mChars[i] != prefix[i]) return false;
        return true;
    }

    bool endsWith(const CharT* suffix) const {
        if (!suffix) return false;
        unsigned n = 0;
        while (suffix[n]) ++n;
        if (n > mLength) return false;
        for (unsigned i = 0; i < n; ++i)
            if (mChars[mLength - n + i] != suffix[i]) return false;
        return true;
    }

    void toLower() {
        for (unsigned i = 0; i < mLength; ++i) mChars[i] = lower(mChars[i]);
    }

private:
    static CharT lower(CharT c) { return (c >= 'A' && c <= 'Z') ? static_cast<CharT>(c - 'A' + 'a') : c; }

    void appendUtf8(const char* s) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
        while (*p) {
            uint32_t cp;
            if (*p < 0x80) cp = *p++;
            else if ((*p >> 5) == 6 && p[1]) cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu), p += 2;
            else if ((*p >> 4) == 14 && p[1] && p[2])
                cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu), p += 3;
            else cp = '?', ++p;
            if (!QUV_CHECK(mLength + 1 < SIZE)) break;
            mChars[mLength++] = static_cast<CharT>(cp);
        }
        mChars[mLength] = 0;
    }

    CharT mChars[SIZE];
    uint32_t mLength = 0;
};

template <unsigned SIZE>
using simple_string = basic_simple_string<char, SIZE>;
template <unsigned SIZE>
using simple_wstring = basic_simple_string<char16_t, SIZE>;

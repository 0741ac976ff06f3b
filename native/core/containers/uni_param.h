#pragma once
// A named value of one of several types in fixed inline storage (user-action
// arguments, analytics and callback parameters).

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <type_traits>

#include "core/containers/simple_string.h"
#include "core/prerequisites.h"

namespace uni_param_detail {
inline int32_t nextTypeId() {
    static std::atomic<int32_t> counter{0};
    return ++counter;
}
}  // namespace uni_param_detail

// Per-run id of a storable type: positive, unique, assigned on first use.
template <typename T>
int32_t uniParamTypeId() {
    static const int32_t id = uni_param_detail::nextTypeId();
    return id;
}

// Tags of the text kinds.
struct UniParamText {};      // narrow text held inline
struct UniParamWText {};     // wide (UTF-16) text held inline
struct UniParamTextRef {};   // narrow text held by the caller; the storage keeps the address of its pointer
struct UniParamWTextRef {};  // wide text held by the caller

template <unsigned N>
class UniParam {
public:
    using Callback = std::function<void(UniParam&)>;

    UniParam() { memset(mValue, 0, sizeof(mValue)); }

    template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
    UniParam(const char* name, T value) : UniParam() {
        setName(name);
        set(value);
    }
    UniParam(const char* name, const char* text) : UniParam() {
        setName(name);
        setText(text);
    }
    UniParam(const char* name, const char16_t* text) : UniParam() {
        setName(name);
        setWText(text);
    }

    template <typename T>
    void set(const T& value) {
        static_assert(sizeof(T) <= N, "value does not fit the parameter");
        static_assert(std::is_trivially_copyable_v<T>, "values are copied bitwise");
        memset(mValue, 0, sizeof(mValue));
        memcpy(mValue, &value, sizeof(T));
        mTypeId = uniParamTypeId<T>();
        mSize = sizeof(T);
    }

    void setText(const char* text) { _createFromString(text); }

    void setWText(const char16_t* text) {
        unsigned len = 0;
        if (text)
            while (text[len]) ++len;
        if ((len + 1) * sizeof(char16_t) > N) {
            quv_log(elError, __FILE__, functionName("_createFromWString"), __LINE__,
                    "String for UniParam is too long (%d), max len is %d", static_cast<int>(len),
                    static_cast<int>(N / sizeof(char16_t) - 1));
            QUV_ASSERT(!"String is too long");
            return;
        }
        memset(mValue, 0, sizeof(mValue));
        if (text) memcpy(mValue, text, (len + 1) * sizeof(char16_t));
        mTypeId = uniParamTypeId<UniParamWText>();
        mSize = (len + 1) * sizeof(char16_t);
    }

    // The caller's pointer must outlive the parameter.
    void setTextRef(const char* const* textPtr) {
        set(textPtr);
        mTypeId = uniParamTypeId<UniParamTextRef>();
    }
    void setWTextRef(const char16_t* const* textPtr) {
        set(textPtr);
        mTypeId = uniParamTypeId<UniParamWTextRef>();
    }

    template <typename T>
    bool is() const {
        return mTypeId != 0 && mTypeId == uniParamTypeId<T>();
    }
    bool isEmpty() const { return mTypeId == 0; }

    template <typename T>
    T get() const {
        if (!is<T>()) {
            QUV_ASSERT(!"Invalid value type!");
            return T{};
        }
        T v;
        memcpy(&v, mValue, sizeof(T));
        return v;
    }

    const char* getText() const {
        if (is<UniParamText>()) return reinterpret_cast<const char*>(mValue);
        if (is<UniParamTextRef>()) {
            const char* const* p = storedPointer<const char* const*>();
            return (p && *p) ? *p : "";
        }
        QUV_ASSERT(!"Wrong value type, not string!");
        return "";
    }

    const char16_t* getWText() const {
        if (is<UniParamWText>()) return reinterpret_cast<const char16_t*>(mValue);
        if (is<UniParamWTextRef>()) {
            const char16_t* const* p = storedPointer<const char16_t* const*>();
            return (p && *p) ? *p : u"";
        }
        QUV_ASSERT(!"Wrong value type, not wide string!");
        return u"";
    }

    void clear() {
        if (mOnClear) mOnClear(*this);
        mOnClear = nullptr;
        mCallback = nullptr;
        mTypeId = 0;
        memset(mValue, 0, sizeof(mValue));
        mSize = 0;
    }

    UniParam(const UniParam& o) { copyFrom(o); }
    UniParam& operator=(const UniParam& o) {
        if (this != &o) copyFrom(o);
        return *this;
    }

    void setName(const char* name) { mName = name ? name : ""; }
    const char* getName() const { return mName.c_str(); }
    int32_t getTypeId() const { return mTypeId; }
    uint32_t getSize() const { return mSize; }
    const void* getData() const { return mValue; }

    void setOnClear(Callback cb) { mOnClear = std::move(cb); }
    void setCallback(Callback cb) { mCallback = std::move(cb); }
    const Callback& getCallback() const { return mCallback; }

private:
    void _createFromString(const char* text) {
        if (!text) text = "";
        size_t len = strlen(text);
        if (len >= N) {
            quv_log(elError, __FILE__, functionName("_createFromString"), __LINE__,
                    "String for UniParam is too long (%d), max len is %d", static_cast<int>(len),
                    static_cast<int>(N - 1));
            QUV_ASSERT(!"String is too long");
            return;
        }
        memset(mValue, 0, sizeof(mValue));
        memcpy(mValue, text, len + 1);
        mTypeId = uniParamTypeId<UniParamText>();
        mSize = static_cast<uint32_t>(len + 1);
    }

    template <typename P>
    P storedPointer() const {
        P p;
        memcpy(&p, mValue, sizeof(P));
        return p;
    }

    static const char* functionName(const char* method) {
        thread_local char buf[64];
        snprintf(buf, sizeof(buf), "UniParam<%u>::%s", N, method);
        return buf;
    }

    void copyFrom(const UniParam& o) {
        mTypeId = o.mTypeId;
        memcpy(mValue, o.mValue, sizeof(mValue));
        mSize = o.mSize;
        mName = o.mName;
    }

    int32_t mTypeId = 0;
    unsigned char mValue[N];
    uint32_t mSize = 0;
    Callback mOnClear;
    Callback mCallback;
    simple_string<32> mName;
};

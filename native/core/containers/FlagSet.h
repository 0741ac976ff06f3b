#pragma once
// A typed bit set whose bits are flags of an enumeration.

template <typename T, typename U>
class FlagSet {
public:
    bool hasFlag(T f) const { return (mFlags & static_cast<U>(f)) != 0; }
    void setFlag(T f) { mFlags = static_cast<U>(mFlags | static_cast<U>(f)); }
    void clearFlag(T f) { mFlags = static_cast<U>(mFlags & ~static_cast<U>(f)); }
    void setFlag(T f, bool on) { on ? setFlag(f) : clearFlag(f); }
    U getFlags() const { return mFlags; }
    void setFlags(U flags) { mFlags = flags; }

protected:
    U mFlags = 0;
};

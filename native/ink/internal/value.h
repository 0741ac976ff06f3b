#pragma once
// Runtime values of the ink engine: what the evaluation stack, the output stream and the
// variables hold. Values are small and copied freely; text, lists and divert targets are
// immutable and shared by a reference count (not atomic: one thread per story).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ink::detail {

struct Obj {
    uint32_t refs = 1;
    virtual ~Obj() = default;
};

// An owning reference to an Obj (or one of its kinds).
template <class T>
class Rc {
public:
    Rc() = default;
    explicit Rc(T* adopted) : mP(adopted) {}  // takes over the initial reference
    Rc(const Rc& o) : mP(o.mP) {
        if (mP) ++mP->refs;
    }
    Rc(Rc&& o) noexcept : mP(o.mP) { o.mP = nullptr; }
    template <class U>
    Rc(const Rc<U>& o) : mP(o.get()) {
        if (mP) ++mP->refs;
    }
    ~Rc() { reset(); }
    Rc& operator=(const Rc& o) {
        if (o.mP) ++o.mP->refs;
        reset();
        mP = o.mP;
        return *this;
    }
    Rc& operator=(Rc&& o) noexcept {
        if (this != &o) {
            reset();
            mP = o.mP;
            o.mP = nullptr;
        }
        return *this;
    }
    void reset() {
        if (mP && --mP->refs == 0) delete mP;
        mP = nullptr;
    }
    T* get() const { return mP; }
    T* operator->() const { return mP; }
    T& operator*() const { return *mP; }
    explicit operator bool() const { return mP != nullptr; }

private:
    T* mP = nullptr;
};

template <class T, class... A>
Rc<T> makeRc(A&&... a) {
    return Rc<T>(new T(std::forward<A>(a)...));
}

// Text with what the output rules ask of it, worked out once.
struct Text : Obj {
    explicit Text(std::string s);
    std::string s;
    bool newline = false;           // exactly "\n"
    bool inlineWhitespace = false;  // only spaces and tabs (or empty)
    bool edgeNewline = false;       // a line end among its leading or trailing white space
    // No tab and no space beside a space or a line end: such pieces make a clean line
    // unless their ends meet badly.
    bool cleanInside = true;
    // Its first and last characters, where they are a space or a line end.
    enum : uint8_t { kFirstSpace = 1, kFirstNewline = 2, kLastSpace = 4, kLastNewline = 8 };
    uint8_t edges = 0;
    bool nonWhitespace() const { return !newline && !inlineWhitespace; }
};

// A place in the story: a container and an index in its content (-1: the container
// itself). A container below 0 is no place.
struct Pointer {
    int32_t c = -1;
    int32_t i = -1;
    bool null() const { return c < 0; }
    bool operator==(const Pointer&) const = default;
};

// A divert target: its path as written, and where it leads when the story has it.
struct PathObj : Obj {
    std::string path;
    Pointer target;  // c < 0: nowhere in the story
};

struct ListItem {
    std::string origin;
    std::string name;
    int32_t value = 0;
    bool sameKey(const ListItem& o) const { return name == o.name && origin == o.origin; }
    std::string fullName() const { return origin + "." + name; }
};

class StoryImpl;

// A set of list items, kept in the order they were added (the order LIST_RANDOM walks).
// An empty list remembers the lists it came from in `initialOrigins`.
struct InkList {
    std::vector<ListItem> items;
    std::vector<std::string> initialOrigins;

    bool contains(const ListItem& key) const;
    void set(const ListItem& item);  // adds, or updates the value in place
    void remove(const ListItem& key);
    // Item origins when not empty, else the remembered ones.
    std::vector<std::string> originNames() const;
    // The list definitions of `originNames`, each once, in order of first appearance.
    std::vector<int32_t> origins(const StoryImpl& story) const;
    const ListItem* maxItem() const;  // first of the largest values; null when empty
    const ListItem* minItem() const;
    std::vector<ListItem> ordered() const;  // by value, then origin name
    std::string toString() const;
    bool equals(const InkList& o) const;
};

struct ListObj : Obj {
    InkList list;
};

// Kinds of runtime objects. The value kinds come first, in the order that decides which
// type two operands are brought to (bool < int < float < list < string < divert target
// < variable pointer).
enum class VT : uint8_t {
    Null,  // no object
    Bool,
    Int,
    Float,
    List,
    String,
    DivertTarget,
    VarPointer,
    Void,
    Glue,
    Tag,  // a whole tag (text cleaned of extra white space)
    BeginString,
    BeginTag,
    EndTag,
};

inline bool isValueType(VT t) { return t >= VT::Bool && t <= VT::VarPointer; }

struct Value {
    VT type = VT::Null;
    int32_t ci = 0;  // variable pointer: context index (-1 not yet known, 0 global)
    union {
        bool b;
        int32_t i;  // int, or variable pointer: name id
        double f;
    };
    Rc<Obj> obj;  // String/Tag: Text, List: ListObj, DivertTarget: PathObj

    Value() : f(0.0) {}
    static Value makeBool(bool v) {
        Value r;
        r.type = VT::Bool;
        r.b = v;
        return r;
    }
    static Value makeInt(int32_t v) {
        Value r;
        r.type = VT::Int;
        r.i = v;
        return r;
    }
    static Value makeFloat(double v) {
        Value r;
        r.type = VT::Float;
        r.f = v;
        return r;
    }
    static Value makeString(std::string s);
    static Value makeText(const Rc<Text>& t, VT type = VT::String) {
        Value r;
        r.type = type;
        r.obj = t;
        return r;
    }
    static Value makeList(InkList l);
    static Value makeKind(VT t) {
        Value r;
        r.type = t;
        return r;
    }
    static Value makePointer(int32_t nameId, int32_t ci) {
        Value r;
        r.type = VT::VarPointer;
        r.i = nameId;
        r.ci = ci;
        return r;
    }

    const Text& text() const { return *static_cast<const Text*>(obj.get()); }
    const InkList& list() const { return static_cast<const ListObj*>(obj.get())->list; }
    const PathObj& path() const { return *static_cast<const PathObj*>(obj.get()); }
    bool isString() const { return type == VT::String; }
    bool isCommand() const { return type >= VT::BeginString; }
};

// Whether a value counts as true in a condition; false when it cannot be tested (a divert
// target, a pointer, no value).
inline bool isTruthy(const Value& v, bool& out) {
    switch (v.type) {
    case VT::Bool: out = v.b; return true;
    case VT::Int: out = v.i != 0; return true;
    case VT::Float: out = v.f != 0.0; return true;
    case VT::String: out = !v.text().s.empty(); return true;
    case VT::List: out = !v.list().items.empty(); return true;
    default: return false;
    }
}

// Number formatting as the reference oracle writes it (shortest digits that read back).
std::string formatFloat(double v);
// The text a value prints as ("out"); `names` gives variable names for pointers.
std::string valueToString(const Value& v, const std::vector<std::string>& names);
// Same type and same content (as saved-state defaults are compared).
bool valuesEqual(const Value& a, const Value& b);

// Wrapping 32-bit arithmetic, as ink's reference runtime does.
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

}  // namespace ink::detail

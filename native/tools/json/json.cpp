#include "tools/json/json.h"

#include <cmath>
#include <cstring>

namespace json {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    Reader(const char* text, size_t size) : mP(text), mEnd(text + size) {}

    std::unique_ptr<Value> document() {
        skipSpace();
        if (mP == mEnd) return nullptr;
        std::unique_ptr<Value> v = value(0);
        if (!v) return nullptr;
        skipSpace();
        return mP == mEnd ? std::move(v) : nullptr;
    }

private:
    void skipSpace() {
        while (mP < mEnd && isSpace(*mP)) ++mP;
    }

    // The literal `word` (lower case) in any letter case.
    bool literal(const char* word) {
        const size_t n = strlen(word);
        if (static_cast<size_t>(mEnd - mP) < n) return false;
        for (size_t i = 0; i < n; ++i) {
            char c = mP[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        mP += n;
        return true;
    }

    std::unique_ptr<Value> value(int depth) {
        if (mP == mEnd) return nullptr;
        auto v = std::make_unique<Value>();
        const char c = *mP;
        if (c == '"') {
            ++mP;
            v->type = tString;
            return string(v->text) ? std::move(v) : nullptr;
        }
        if (literal("true")) {
            v->type = tBool;
            v->flag = true;
            return v;
        }
        if (literal("false")) {
            v->type = tBool;
            return v;
        }
        if (literal("null")) return v;
        if (c == '-' || isDigit(c)) {
            v->type = tNumber;
            return number(v->number) ? std::move(v) : nullptr;
        }
        if (c != '{' && c != '[') return nullptr;
        // The recursion is bounded so that a hostile text cannot exhaust the stack.
        if (depth >= kMaxDepth) return nullptr;
        ++mP;
        if (c == '[') {
            v->type = tArray;
            return array(*v, depth + 1) ? std::move(v) : nullptr;
        }
        v->type = tObject;
        return object(*v, depth + 1) ? std::move(v) : nullptr;
    }

    bool hex4(uint32_t& out) {
        if (mEnd - mP < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(mP[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<uint32_t>(h);
        }
        mP += 4;
        return true;
    }

    // After the opening quote.
    bool string(std::string& out) {
        while (true) {
            if (mP == mEnd) return false;
            const char c = *mP++;
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (mP == mEnd) return false;
            const char e = *mP++;
            switch (e) {
                case '"': out += '"'; break;
                case '/': out += '/'; break;
                case '\\': out += '\\'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF && mEnd - mP >= 6 && mP[0] == '\\' && mP[1] == 'u') {
                        const char* back = mP;
                        mP += 2;
                        uint32_t low = 0;
                        if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF)
                            cp = cp * 1024 + low - 56613888;
                        else
                            mP = back;  // not a pair: the high half stands alone
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
    }

    bool number(double& out) {
        const bool negative = *mP == '-';
        if (negative) ++mP;
        if (mP == mEnd || !isDigit(*mP)) return false;
        double v = 0;
        if (*mP == '0') {
            ++mP;
        } else {
            while (mP < mEnd && isDigit(*mP)) v = v * 10 + (*mP++ - '0');
        }
        if (mP < mEnd && *mP == '.') {
            ++mP;
            if (mP == mEnd || !isDigit(*mP)) return false;
            double f = 0.1;
            while (mP < mEnd && isDigit(*mP)) {
                v += (*mP++ - '0') * f;
                f *= 0.1;
            }
        }
        if (mP < mEnd && (*mP == 'e' || *mP == 'E')) {
            ++mP;
            bool down = false;
            if (mP < mEnd && (*mP == '+' || *mP == '-')) down = *mP++ == '-';
            if (mP == mEnd || !isDigit(*mP)) return false;
            // A longer exponent changes nothing: the value is 0 or infinite long before.
            int n = 0;
            while (mP < mEnd && isDigit(*mP)) {
                if (n < 100000) n = n * 10 + (*mP - '0');
                ++mP;
            }
            for (int i = 0; i < n && v != 0 && std::isfinite(v); ++i) v = down ? v / 10 : v * 10;
        }
        out = negative ? -v : v;
        return true;
    }

    bool array(Value& v, int depth) {
        skipSpace();
        if (mP < mEnd && *mP == ']') {
            ++mP;
            return true;
        }
        while (true) {
            std::unique_ptr<Value> item = value(depth);
            if (!item) return false;
            v.items.push_back(std::move(item));
            skipSpace();
            if (mP == mEnd) return false;
            const char c = *mP++;
            if (c == ']') return true;
            if (c != ',') return false;
            skipSpace();
        }
    }

    bool object(Value& v, int depth) {
        skipSpace();
        if (mP < mEnd && *mP == '}') {
            ++mP;
            return true;
        }
        while (true) {
            if (mP == mEnd || *mP != '"') return false;
            ++mP;
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (mP == mEnd || *mP != ':') return false;
            ++mP;
            skipSpace();
            std::unique_ptr<Value> member = value(depth);
            if (!member) return false;
            v.members[key] = std::move(member);  // a repeated key keeps the last value
            skipSpace();
            if (mP == mEnd) return false;
            const char c = *mP++;
            if (c == '}') return true;
            if (c != ',') return false;
            skipSpace();
        }
    }

    const char* mP;
    const char* mEnd;
};

}  // namespace

bool Value::hasMember(const char* key) const { return child(key) != nullptr; }

Value* Value::child(const char* key) const {
    if (type != tObject || !key) return nullptr;
    auto it = members.find(key);
    return it == members.end() ? nullptr : it->second.get();
}

Value* parse(const char* text) {
    if (!text) return nullptr;
    return Reader(text, strlen(text)).document().release();
}

}  // namespace json

#include "ink/internal/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ink/internal/story.h"

namespace ink::detail {

Text::Text(std::string str) : s(std::move(str)) {
    newline = s == "\n";
    inlineWhitespace = std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
    const size_t first = s.find_first_not_of(" \t");
    if (!newline && first != std::string::npos) edgeNewline = s[first] == '\n' || s[s.find_last_not_of(" \t")] == '\n';
    if (!s.empty()) {
        edges = uint8_t((s.front() == ' ' ? kFirstSpace : 0) | (s.front() == '\n' ? kFirstNewline : 0) |
                        (s.back() == ' ' ? kLastSpace : 0) | (s.back() == '\n' ? kLastNewline : 0));
    }
    for (size_t k = 0; k < s.size() && cleanInside; ++k) {
        const char c = s[k], next = k + 1 < s.size() ? s[k + 1] : 'x';
        cleanInside = c != '\t' && !(c == ' ' && (next == ' ' || next == '\n')) && !(c == '\n' && next == ' ');
    }
}

Value Value::makeString(std::string s) {
    Value r;
    r.type = VT::String;
    r.obj = makeRc<Text>(std::move(s));
    return r;
}

Value Value::makeList(InkList l) {
    Value r;
    r.type = VT::List;
    auto* o = new ListObj;
    o->list = std::move(l);
    r.obj = Rc<Obj>(o);
    return r;
}

bool InkList::contains(const ListItem& key) const {
    for (const ListItem& it : items)
        if (it.sameKey(key)) return true;
    return false;
}

void InkList::set(const ListItem& item) {
    for (ListItem& it : items)
        if (it.sameKey(item)) {
            it.value = item.value;
            return;
        }
    items.push_back(item);
}

void InkList::remove(const ListItem& key) {
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].sameKey(key)) {
            items.erase(items.begin() + long(k));
            return;
        }
}

std::vector<std::string> InkList::originNames() const {
    if (items.empty()) return initialOrigins;
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const ListItem& it : items) out.push_back(it.origin);
    return out;
}

std::vector<int32_t> InkList::origins(const StoryImpl& story) const {
    std::vector<int32_t> out;
    for (const std::string& n : originNames()) {
        const int32_t d = story.listDef(n);
        if (d >= 0 && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    }
    return out;
}

const ListItem* InkList::maxItem() const {
    const ListItem* best = nullptr;
    for (const ListItem& it : items)
        if (!best || it.value > best->value) best = &it;
    return best;
}

const ListItem* InkList::minItem() const {
    const ListItem* best = nullptr;
    for (const ListItem& it : items)
        if (!best || it.value < best->value) best = &it;
    return best;
}

std::vector<ListItem> InkList::ordered() const {
    std::vector<ListItem> out = items;
    std::stable_sort(out.begin(), out.end(), [](const ListItem& x, const ListItem& y) {
        if (x.value != y.value) return x.value < y.value;
        return x.origin < y.origin;
    });
    return out;
}

std::string InkList::toString() const {
    std::string out;
    bool first = true;
    for (const ListItem& it : ordered()) {
        if (!first) out += ", ";
        out += it.name;
        first = false;
    }
    return out;
}

bool InkList::equals(const InkList& o) const {
    if (o.items.size() != items.size()) return false;
    for (const ListItem& it : items)
        if (!o.contains(it)) return false;
    return true;
}

// The shortest digits that read back as the same double, laid out as JavaScript's
// Number#toString does.
std::string formatFloat(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0.0) return "0";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exp10 = std::atoi(sci.c_str() + e + 1);
    const int k = int(digits.size());
    const int n = exp10 + 1;  // value = 0.digits * 10^n
    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return sign + out;
}

std::string valueToString(const Value& v, const std::vector<std::string>& names) {
    switch (v.type) {
    case VT::Bool: return v.b ? "true" : "false";
    case VT::Int: return std::to_string(v.i);
    case VT::Float: return formatFloat(v.f);
    case VT::String:
    case VT::Tag: return v.text().s;
    case VT::List: return v.list().toString();
    case VT::DivertTarget: return "DivertTargetValue(" + v.path().path + ")";
    case VT::VarPointer:
        return "VariablePointerValue(" + (v.i >= 0 && size_t(v.i) < names.size() ? names[size_t(v.i)] : std::string()) + ")";
    default: return {};
    }
}

bool valuesEqual(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
    case VT::Bool: return a.b == b.b;
    case VT::Int: return a.i == b.i;
    case VT::Float: return a.f == b.f;
    case VT::String:
    case VT::Tag: return a.text().s == b.text().s;
    case VT::List: return a.list().equals(b.list());
    case VT::DivertTarget: return a.path().path == b.path().path;
    case VT::VarPointer: return a.i == b.i && a.ci == b.ci;
    default: return true;
    }
}

}  // namespace ink::detail

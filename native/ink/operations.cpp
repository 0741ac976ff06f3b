// The operators and built-in functions of ink expressions, with the type rules of the
// reference runtime: both operands are brought to the higher of their types, lists have
// their own rules, and integer arithmetic wraps and truncates.
#include <climits>
#include <cmath>

#include "ink/internal/engine.h"

namespace ink::detail {

namespace {

const char* typeNameOf(VT t) {
    switch (t) {
    case VT::Bool: return "Bool";
    case VT::Int: return "Int";
    case VT::Float: return "Float";
    case VT::List: return "List";
    case VT::String: return "String";
    case VT::DivertTarget: return "DivertTarget";
    case VT::VarPointer: return "VariablePointer";
    default: return "Object";
    }
}

int32_t floatToInt(double f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return int32_t(f);
}

struct Result {
    Value value;
    std::string error;
};

Result bad(std::string e) { return {{}, std::move(e)}; }
Result ok(Value v) { return {std::move(v), {}}; }
Result unsupported(Fn f, VT t) {
    return bad(std::string("Cannot perform operation '") + fnName(f) + "' on " + typeNameOf(t));
}

// Converts a value to a higher (or the same) type.
bool cast(const Value& v, VT to, Value& out, std::string& error) {
    if (v.type == to) {
        out = v;
        return true;
    }
    switch (v.type) {
    case VT::Bool:
        if (to == VT::Int) return out = Value::makeInt(v.b ? 1 : 0), true;
        if (to == VT::Float) return out = Value::makeFloat(v.b ? 1.0 : 0.0), true;
        if (to == VT::String) return out = Value::makeString(v.b ? "true" : "false"), true;
        break;
    case VT::Int:
        if (to == VT::Bool) return out = Value::makeBool(v.i != 0), true;
        if (to == VT::Float) return out = Value::makeFloat(double(v.i)), true;
        if (to == VT::String) return out = Value::makeString(std::to_string(v.i)), true;
        break;
    case VT::Float:
        if (to == VT::Bool) return out = Value::makeBool(v.f != 0.0), true;
        if (to == VT::Int) return out = Value::makeInt(floatToInt(v.f)), true;
        if (to == VT::String) return out = Value::makeString(formatFloat(v.f)), true;
        break;
    case VT::List: {
        const ListItem* max = v.list().maxItem();
        if (to == VT::Int) return out = Value::makeInt(max ? max->value : 0), true;
        if (to == VT::Float) return out = Value::makeFloat(max ? max->value : 0.0), true;
        if (to == VT::String) return out = Value::makeString(max ? max->fullName() : std::string()), true;
        break;
    }
    default: break;
    }
    error = std::string("Can't cast value from ") + typeNameOf(v.type) + " to " + typeNameOf(to);
    return false;
}

// Comparisons and logic, the same for both number types; false when `f` is none of them.
template <class T>
bool numberLogic(Fn f, T x, T y, Result& out) {
    bool r = false;
    switch (f) {
    case Fn::Equal: r = x == y; break;
    case Fn::Greater: r = x > y; break;
    case Fn::Less: r = x < y; break;
    case Fn::GreaterThanOrEquals: r = x >= y; break;
    case Fn::LessThanOrEquals: r = x <= y; break;
    case Fn::NotEquals: r = x != y; break;
    case Fn::Not: r = x == T(0); break;
    case Fn::And: r = x != T(0) && y != T(0); break;
    case Fn::Or: r = x != T(0) || y != T(0); break;
    default: return false;
    }
    out = ok(Value::makeBool(r));
    return true;
}

Result intOp(Fn f, int32_t x, int32_t y) {
    if (Result r; numberLogic(f, x, y, r)) return r;
    switch (f) {
    case Fn::Add: return ok(Value::makeInt(wrapAdd(x, y)));
    case Fn::Subtract: return ok(Value::makeInt(wrapSub(x, y)));
    case Fn::Multiply: return ok(Value::makeInt(wrapMul(x, y)));
    case Fn::Divide:
        if (y == 0) return bad("Division by zero");
        return ok(Value::makeInt(y == -1 ? wrapSub(0, x) : x / y));  // truncates toward zero
    case Fn::Mod:
        if (y == 0) return bad("Division by zero");
        return ok(Value::makeInt(y == -1 ? 0 : x % y));
    case Fn::Negate: return ok(Value::makeInt(wrapSub(0, x)));
    case Fn::Max: return ok(Value::makeInt(std::max(x, y)));
    case Fn::Min: return ok(Value::makeInt(std::min(x, y)));
    case Fn::Pow: return ok(Value::makeFloat(std::pow(double(x), double(y))));
    case Fn::Floor:
    case Fn::Ceiling:
    case Fn::Int: return ok(Value::makeInt(x));
    case Fn::Float: return ok(Value::makeFloat(double(x)));
    default: return unsupported(f, VT::Int);
    }
}

Result floatOp(Fn f, double x, double y) {
    if (Result r; numberLogic(f, x, y, r)) return r;
    switch (f) {
    case Fn::Add: return ok(Value::makeFloat(x + y));
    case Fn::Subtract: return ok(Value::makeFloat(x - y));
    case Fn::Multiply: return ok(Value::makeFloat(x * y));
    case Fn::Divide: return ok(Value::makeFloat(x / y));
    case Fn::Mod: return ok(Value::makeFloat(std::fmod(x, y)));
    case Fn::Negate: return ok(Value::makeFloat(-x));
    case Fn::Max: return ok(Value::makeFloat(std::max(x, y)));
    case Fn::Min: return ok(Value::makeFloat(std::min(x, y)));
    case Fn::Pow: return ok(Value::makeFloat(std::pow(x, y)));
    case Fn::Floor: return ok(Value::makeFloat(std::floor(x)));
    case Fn::Ceiling: return ok(Value::makeFloat(std::ceil(x)));
    case Fn::Int: return ok(Value::makeInt(floatToInt(x)));
    case Fn::Float: return ok(Value::makeFloat(x));
    default: return unsupported(f, VT::Float);
    }
}

Result stringOp(Fn f, const std::string& x, const std::string& y) {
    switch (f) {
    case Fn::Add: return ok(Value::makeString(x + y));
    case Fn::Equal: return ok(Value::makeBool(x == y));
    case Fn::NotEquals: return ok(Value::makeBool(x != y));
    case Fn::Has: return ok(Value::makeBool(x.find(y) != std::string::npos));
    case Fn::Hasnt: return ok(Value::makeBool(x.find(y) == std::string::npos));
    default: return unsupported(f, VT::String);
    }
}

bool listContains(const InkList& x, const InkList& y) {
    if (x.items.empty() || y.items.empty()) return false;
    for (const ListItem& it : y.items)
        if (!x.contains(it)) return false;
    return true;
}

InkList copyOf(const InkList& x) {
    InkList out;
    out.items = x.items;
    out.initialOrigins = x.originNames();
    return out;
}

Result listBinary(Fn f, const InkList& x, const InkList& y) {
    switch (f) {
    case Fn::Add: {
        InkList out = copyOf(x);
        for (const ListItem& it : y.items) out.set(it);
        return ok(Value::makeList(std::move(out)));
    }
    case Fn::Subtract: {
        InkList out = copyOf(x);
        for (const ListItem& it : y.items) out.remove(it);
        return ok(Value::makeList(std::move(out)));
    }
    case Fn::Intersect: {
        InkList out;
        for (const ListItem& it : x.items)
            if (y.contains(it)) out.items.push_back(it);
        return ok(Value::makeList(std::move(out)));
    }
    case Fn::Has: return ok(Value::makeBool(listContains(x, y)));
    case Fn::Hasnt: return ok(Value::makeBool(!listContains(x, y)));
    case Fn::Equal: return ok(Value::makeBool(x.equals(y)));
    case Fn::NotEquals: return ok(Value::makeBool(!x.equals(y)));
    case Fn::Greater:
        if (x.items.empty()) return ok(Value::makeBool(false));
        if (y.items.empty()) return ok(Value::makeBool(true));
        return ok(Value::makeBool(x.minItem()->value > y.maxItem()->value));
    case Fn::GreaterThanOrEquals:
        if (x.items.empty()) return ok(Value::makeBool(false));
        if (y.items.empty()) return ok(Value::makeBool(true));
        return ok(Value::makeBool(x.minItem()->value >= y.minItem()->value && x.maxItem()->value >= y.maxItem()->value));
    case Fn::Less:
        if (y.items.empty()) return ok(Value::makeBool(false));
        if (x.items.empty()) return ok(Value::makeBool(true));
        return ok(Value::makeBool(x.maxItem()->value < y.minItem()->value));
    case Fn::LessThanOrEquals:
        if (y.items.empty()) return ok(Value::makeBool(false));
        if (x.items.empty()) return ok(Value::makeBool(true));
        return ok(Value::makeBool(x.maxItem()->value <= y.maxItem()->value && x.minItem()->value <= y.minItem()->value));
    case Fn::And: return ok(Value::makeBool(!x.items.empty() && !y.items.empty()));
    case Fn::Or: return ok(Value::makeBool(!x.items.empty() || !y.items.empty()));
    default: return unsupported(f, VT::List);
    }
}

Result listUnary(Fn f, const InkList& x, const StoryImpl& story) {
    switch (f) {
    case Fn::Not: return ok(Value::makeInt(x.items.empty() ? 1 : 0));
    case Fn::ListMin:
    case Fn::ListMax: {
        InkList out;
        if (const ListItem* it = f == Fn::ListMin ? x.minItem() : x.maxItem()) out.items.push_back(*it);
        return ok(Value::makeList(std::move(out)));
    }
    case Fn::All:
    case Fn::Invert: {
        InkList out;
        for (int32_t d : x.origins(story))
            for (const auto& [name, value] : story.listDefs[size_t(d)].items) {
                const ListItem it{story.listDefs[size_t(d)].name, name, value};
                if (f == Fn::All)
                    out.set(it);
                else if (!x.contains(it))
                    out.items.push_back(it);
            }
        return ok(Value::makeList(std::move(out)));
    }
    case Fn::Count: return ok(Value::makeInt(int32_t(x.items.size())));
    case Fn::ValueOfList: {
        const ListItem* max = x.maxItem();
        return ok(Value::makeInt(max ? max->value : 0));
    }
    default: return unsupported(f, VT::List);
    }
}

// list + int, list - int: each item moves to the item of its list with that value.
Value listIncrement(Fn f, const InkList& x, int32_t n, const StoryImpl& story) {
    InkList out;
    const std::vector<int32_t> origins = x.origins(story);
    for (const ListItem& it : x.items) {
        const int32_t target = f == Fn::Add ? wrapAdd(it.value, n) : wrapSub(it.value, n);
        for (int32_t d : origins) {
            const ListDef& def = story.listDefs[size_t(d)];
            if (def.name != it.origin) continue;
            if (const auto* found = def.withValue(target)) out.items.push_back({def.name, found->first, target});
            break;
        }
    }
    return Value::makeList(std::move(out));
}

Result evaluate(Fn f, const Value* params, int count, const StoryImpl& story) {
    bool hasList = false;
    for (int k = 0; k < count; ++k) {
        if (params[k].type == VT::Void)
            return bad("Attempting to perform operation on a void value. Did you forget to 'return' a value from a "
                       "function you called here?");
        if (!isValueType(params[k].type)) return bad(std::string("Cannot perform operation '") + fnName(f) + "' here");
        if (params[k].type == VT::List) hasList = true;
    }
    if (count == 2 && hasList) {
        const Value& a = params[0];
        const Value& b = params[1];
        if ((f == Fn::Add || f == Fn::Subtract) && a.type == VT::List && b.type == VT::Int)
            return ok(listIncrement(f, a.list(), b.i, story));
        if ((f == Fn::And || f == Fn::Or) && (a.type != VT::List || b.type != VT::List)) {
            bool x = false, y = false;
            if (!isTruthy(a, x) || !isTruthy(b, y)) return bad("Cannot test this value as a condition");
            return ok(Value::makeBool(f == Fn::And ? (x && y) : (x || y)));
        }
        if (a.type == VT::List && b.type == VT::List) return listBinary(f, a.list(), b.list());
        return bad(std::string("Can not call use '") + fnName(f) + "' operation on " + typeNameOf(a.type) + " and " +
                   typeNameOf(b.type));
    }
    VT type = VT::Int;
    for (int k = 0; k < count; ++k)
        if (params[k].type > type) type = params[k].type;
    Value c[2];
    std::string error;
    for (int k = 0; k < count; ++k)
        if (!cast(params[k], type, c[k], error)) return bad(error);
    switch (type) {
    case VT::Int: return intOp(f, c[0].i, count == 2 ? c[1].i : 0);
    case VT::Float: return floatOp(f, c[0].f, count == 2 ? c[1].f : 0.0);
    case VT::String:
        if (count != 2) return unsupported(f, type);
        return stringOp(f, c[0].text().s, c[1].text().s);
    case VT::List: return listUnary(f, c[0].list(), story);
    case VT::DivertTarget:
        if (count == 2 && f == Fn::Equal) return ok(Value::makeBool(c[0].path().path == c[1].path().path));
        if (count == 2 && f == Fn::NotEquals) return ok(Value::makeBool(c[0].path().path != c[1].path().path));
        return unsupported(f, type);
    default: return unsupported(f, type);
    }
}

}  // namespace

void RunnerImpl::callNative(Fn f) {
    // Sums and differences of two integers, by far the most common, done in place.
    if ((f == Fn::Add || f == Fn::Subtract) && mEval.size() >= 2) {
        Value& a = mEval[mEval.size() - 2];
        const Value& b = mEval.back();
        if (a.type == VT::Int && b.type == VT::Int) {
            a.i = f == Fn::Add ? wrapAdd(a.i, b.i) : wrapSub(a.i, b.i);
            mEval.pop_back();
            return;
        }
    }
    const int count = fnArity(f);
    if (mEval.size() < size_t(count)) return fail("trying to pop too many objects");
    Value params[2];
    for (int k = count; k-- > 0;) params[k] = popEval();
    Result r = evaluate(f, params, count, s);
    if (!r.error.empty()) return fail(r.error);
    pushEval(std::move(r.value));
}

}  // namespace ink::detail

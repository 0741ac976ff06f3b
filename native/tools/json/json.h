#pragma once
// A reader of JSON text into a tree of owned nodes. Reads only. Lenient about the letter
// case of the literals, strict elsewhere: no comments, no trailing commas, nothing after
// the value but whitespace. Every error gives null; nothing is logged.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace json {

enum Type : int32_t { tNull = 0, tString = 1, tBool = 2, tNumber = 3, tArray = 4, tObject = 5 };

// Containers nest at most this deep; a deeper text does not parse.
constexpr int kMaxDepth = 256;

// One node; a container owns its items and member values.
struct Value {
    int32_t type = tNull;
    std::string text;    // tString: the bytes, UTF-8
    bool flag = false;   // tBool
    double number = 0;   // tNumber
    std::vector<std::unique_ptr<Value>> items;               // tArray, in order
    std::map<std::string, std::unique_ptr<Value>> members;  // tObject, by key bytes

    bool hasMember(const char* key) const;
    // The member's value, or null (also for anything but an object).
    Value* child(const char* key) const;
};

// The tree (the caller owns it), or null when the text is not one JSON value.
Value* parse(const char* text);

}  // namespace json

#include "platform/text_field.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "core/platform_callbacks.h"
#include "core/prerequisites.h"

namespace textField {
namespace {

struct Field {
    bool open = false;
    std::string text;
    int32_t maxLength = 0;  // characters; 0 means the field's own limit
    int32_t inputType = itText;
    int32_t letterCase = 0;  // 1 upper, 2 lower
    platform::TextFieldListener* listener = nullptr;
    bool enter = false;
};

Field gField;

constexpr int32_t kVkBack = 0x08;
constexpr int32_t kVkReturn = 0x0D;

int32_t countCharacters(const std::string& s) {
    int32_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

int32_t characterLimit() {
    return gField.maxLength > 0 && gField.maxLength < kMaxCharacters ? gField.maxLength : kMaxCharacters;
}

void notifyChanged() {
    if (gField.listener) gField.listener->onTextFieldChanged(gField.text.c_str());
}

}  // namespace

bool show(int32_t x, int32_t y, int32_t width, int32_t height, const char* /*fontName*/, int32_t /*fontSize*/,
          int32_t maxLength, const char* text, const char* /*placeholder*/, uint32_t /*textColour*/,
          platform::TextFieldListener* listener, int32_t inputType, int32_t /*centred*/, bool /*unused*/,
          int32_t letterCase, int32_t /*platformFlag*/) {
    if (gField.open) hide();
    gField = Field();
    gField.open = true;
    gField.maxLength = maxLength;
    gField.inputType = inputType;
    gField.letterCase = letterCase & 0xFF;
    gField.text = text ? text : "";
    gField.listener = listener;
    SDL_Rect r{x, y, width, height};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    return true;
}

bool hide() {
    if (!gField.open) return false;
    SDL_StopTextInput();
    platform::TextFieldListener* listener = gField.listener;
    const bool byEnter = gField.enter;
    const std::string text = gField.text;
    gField = Field();
    if (listener) listener->onTextFieldFinished(text.c_str(), byEnter);
    return true;
}

void installHooks() {
    gPlatformCallbacks.showTextField = &show;
    gPlatformCallbacks.hideTextField = &hide;
}

bool isOpen() { return gField.open; }
const char* getText() { return gField.text.c_str(); }

void onTextInput(const char* utf8) {
    if (!gField.open || !utf8) return;
    bool changed = false;
    int32_t count = countCharacters(gField.text);
    for (const char* p = utf8; *p;) {
        // One whole UTF-8 character at a time.
        int len = 1;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        for (int i = 1; i < len; ++i)
            if (!p[i]) return;
        const char* ch = p;
        p += len;
        if (count >= characterLimit()) break;
        if (gField.inputType == itNumber && !(len == 1 && isdigit(c))) continue;
        char one = *ch;
        if (len == 1 && gField.letterCase == 1) one = char(toupper(c));
        if (len == 1 && gField.letterCase == 2) one = char(tolower(c));
        if (len == 1)
            gField.text.push_back(one);
        else
            gField.text.append(ch, size_t(len));
        ++count;
        changed = true;
    }
    if (changed) notifyChanged();
}

void onKeyDown(int32_t vk) {
    if (!gField.open || vk != kVkBack || gField.text.empty()) return;
    size_t n = gField.text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(gField.text[n]) & 0xC0) == 0x80) --n;
    gField.text.erase(n);
    notifyChanged();
}

void onKeyUp(int32_t vk) {
    if (!gField.open || vk != kVkReturn) return;
    gField.enter = true;
    hide();
}

}  // namespace textField

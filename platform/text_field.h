#pragma once
// The text field: while a UI text edit is editing, typed text goes to its listener
// instead of the game (SDL text input), with a maximum length and input types.

#include <cstdint>

#include "core/platform_callbacks.h"

namespace textField {

enum InputType : int32_t { itText = 0, itNumber = 1, itPassword = 3 };
constexpr int kMaxCharacters = 1024;

// The showTextField and hideTextField hooks.
bool show(int32_t x, int32_t y, int32_t width, int32_t height, const char* fontName, int32_t fontSize,
          int32_t maxLength, const char* text, const char* placeholder, uint32_t textColour,
          platform::TextFieldListener* listener, int32_t inputType, int32_t centred, bool unused,
          int32_t letterCase, int32_t platformFlag);
bool hide();
void installHooks();

bool isOpen();
const char* getText();
// Window input while the field is open: typed text, and the editing keys (Windows
// virtual key codes: Backspace closes nothing, Enter finishes the field).
void onTextInput(const char* utf8);
void onKeyDown(int32_t vk);
void onKeyUp(int32_t vk);

}  // namespace textField

#pragma once
// The open dialogue, shared by the dialogue and its progress records.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ink/ink.h"

class Material;

namespace gameAPI::dates::dialog {

struct OpenDialog {
    ink::Story story;
    ink::Globals globals;
    ink::Runner runner;  // the dialogue is open while it is valid
    int32_t girl = -1;
    int32_t scene = -1;
    bool replay = false;
    std::vector<std::string> texts;
    std::vector<int32_t> answerTypes;
    Material* background = nullptr;
    int32_t backgroundNumber = -1;
};

OpenDialog& openDialog();

// Runs an action of the story runtime; the error it reports (empty: none) is logged as
// "<message>: <error>" and makes the result false.
bool _guarded(const char* message, const std::function<std::string()>& action);
// The file name of the open scene's dialogue (empty without a dialogue address).
std::string dialogFileName(int32_t girl, int32_t scene);
// An integer story variable, `def` when missing or of another type.
int32_t intVariable(const char* name, int32_t def);

}  // namespace gameAPI::dates::dialog

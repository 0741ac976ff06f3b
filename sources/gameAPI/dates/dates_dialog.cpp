#include "sources/gameAPI/dates/dates_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "common/config.h"
#include "common/localization.h"
#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/Material.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog_private.h"
#include "sources/gameAPI/dates/dates_state.h"
#include "tools/json/json.h"

namespace gameAPI::dates::dialog {

namespace {

constexpr size_t kMaxBubble = 250;
constexpr const char* kIdTag = "id:";

OpenDialog gDialog;
std::set<std::string> gWarnedKeys;

std::optional<ink::Value> variable(const char* name) {
    return gDialog.globals.valid() ? gDialog.globals.lookup(name) : std::nullopt;
}

void trimRight(std::string& text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void warnOnce(const char* format, const std::string& key) {
    if (gWarnedKeys.insert(key).second) QUV_LOG_WARNING(format, key.c_str());
}

// False for a tag that is no "id:" tag; otherwise the text becomes the localization of
// the id, when there is one.
bool _tryToLocalizeTextByTag(std::string& text, std::string_view tag) {
    if (tag.substr(0, 3) != kIdTag) return false;
    const std::string id(tag.substr(3));
    if (localization::hasString(id.c_str())) text = localization::getString(id.c_str(), text.c_str());
    else warnOnce("No localization for dialog ids '%s'\n", id);
    return true;
}

template <class Tags>
std::string localizedByTags(std::string text, const Tags& tags) {
    for (const auto& tag : tags)
        if (_tryToLocalizeTextByTag(text, tag)) break;
    return text;
}

// The last non-empty line before the runner stops at answers or at the end.
std::string _readStepText(ink::Runner& runner) {
    std::string result;
    while (runner.canContinue()) {
        std::string line = runner.getLine();
        if (!runner.valid()) break;
        if (line.empty()) continue;
        std::vector<std::string_view> tags;
        for (size_t t = 0; t < runner.numTags(); ++t) tags.push_back(runner.getTag(t));
        result = localizedByTags(std::move(line), tags);
    }
    return result;
}

std::string _getChoiceText(const ink::Runner& runner, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= runner.numChoices()) return {};
    const ink::Choice choice = runner.getChoice(static_cast<size_t>(index));
    return localizedByTags(std::string(choice.text), choice.tags);
}

int32_t _getAnswerType(int32_t index, bool allFree) {
    if (gDialog.replay || allFree) return atFree;
    // A look-ahead copy takes the answer to see what follows it.
    const ink::Snapshot snapshot = gDialog.runner.createSnapshot();
    const ink::Globals globals = gDialog.story.newGlobals(snapshot);
    ink::Runner copy = gDialog.story.newRunner(snapshot, globals, 0);
    if (!copy.valid()) return atNormal;
    const std::string answer = _getChoiceText(gDialog.runner, index);
    copy.choose(static_cast<size_t>(index));
    const std::string next = _readStepText(copy);
    // A story that fails after the answer offers nothing more: the answer ends it.
    if (!copy.valid() || copy.numChoices() == 0) return atLast;
    return next == answer ? atFree : atNormal;
}

bool _refreshTexts(const std::string& stopText) {
    gDialog.texts.clear();
    gDialog.answerTypes.clear();
    const std::string full = _readStepText(gDialog.runner);
    const size_t count = gDialog.runner.numChoices();
    const std::string first = count ? _getChoiceText(gDialog.runner, 0) : std::string();
    const bool allFree = count > 0 && (first == "$next" || first == "[$next]");
    for (size_t i = 0; i < count; ++i) gDialog.answerTypes.push_back(_getAnswerType(static_cast<int32_t>(i), allFree));
    // A step that only repeats the answer shows no bubble.
    if (!stopText.empty() && full.find(stopText) != std::string::npos) return false;
    if (!full.empty()) gDialog.texts = _splitIntoTexts(full);
    return true;
}

ink::Story _compileStory(const char* path) {
    uint32_t size = 0;
    const int storage = cms::isBundled() ? file::stData : file::stDocuments;
    char* text = file::readData(storage, path, &size);
    if (!text) {
        QUV_LOG_ERROR("Fail to open dialog '%s'\n", path);
        return {};
    }
    const std::string json(text, size);
    std::free(text);
    if (!std::unique_ptr<json::Value>(json::parse(json.c_str()))) {
        QUV_LOG_ERROR("Dialog '%s' is not a valid json\n", path);
        return {};
    }
    ink::CompileResult result;
    std::ostringstream compiled;
    const bool ran = _guarded("Fail to compile dialog", [&]() -> std::string {
        std::istringstream in(json);
        result = ink::compile(in, compiled);
        return compiled ? "" : "the compiled story could not be written";
    });
    const std::string output = compiled.str();
    if (!ran || !result.ok() || output.empty()) {
        QUV_LOG_ERROR("Dialog '%s' is not compiled: %s\n", path, result.errors.empty() ? "" : result.errors.front().c_str());
        return {};
    }
    auto bytes = std::make_unique<char[]>(output.size());
    std::copy(output.begin(), output.end(), bytes.get());
    return ink::Story::fromCompiled(std::move(bytes), output.size());
}

int32_t configPrice(const char* key) {
    return config::get(config::ctDates).get("dialog_answer_price").get(key).getInt(0);
}

const std::string& runnerError(const ink::Runner& runner) {
    static const std::string kUnknown = "the story stopped";
    return runner.error().empty() ? kUnknown : runner.error();
}

}  // namespace

OpenDialog& openDialog() { return gDialog; }

bool _guarded(const char* message, const std::function<std::string()>& action) {
    const std::string error = action();
    if (error.empty()) return true;
    QUV_LOG_ERROR("%s: %s\n", message, error.c_str());
    return false;
}

int32_t intVariable(const char* name, int32_t def) {
    const std::optional<ink::Value> v = variable(name);
    return v && v->type() == ink::Value::Type::Int ? v->asInt() : def;
}

std::string dialogFileName(int32_t girl, int32_t scene) {
    const cms::Scene* s = cms::getScene(girl, scene);
    if (!s || s->dialog.url.empty()) return {};
    const std::string path = cms::getAssetPath(girl, s->dialog.url.c_str(), true).c_str();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> _splitIntoTexts(const std::string& text) {
    std::string s = text;
    trimRight(s);
    std::vector<std::string> sentences;
    size_t start = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if ((s[i] == '.' || s[i] == '!' || s[i] == '?') && s[i + 1] == ' ') {
            sentences.push_back(s.substr(start, i + 1 - start));
            start = i + 2;
            ++i;
        }
    }
    if (start < s.size()) sentences.push_back(s.substr(start));
    std::vector<std::string> bubbles;
    std::string bubble;
    for (const std::string& sentence : sentences) {
        if (bubble.empty()) {
            bubble = sentence;
        } else if (bubble.size() + sentence.size() <= kMaxBubble) {
            bubble += ' ';
            bubble += sentence;
        } else {
            bubbles.push_back(std::move(bubble));
            bubble = sentence;
        }
    }
    if (!bubble.empty()) bubbles.push_back(std::move(bubble));
    return bubbles;
}

bool open(int32_t girl, int32_t scene) {
    close();
    const cms::Scene* s = cms::getScene(girl, scene);
    const std::string path =
        s && !s->dialog.url.empty() ? cms::getAssetPath(girl, s->dialog.url.c_str(), true).c_str() : "";
    const std::vector<cms::AssetFile>* missing = cms::getMissingAssets(girl, scene);
    if (path.empty() || scene < 0 || !missing || !missing->empty()) {
        QUV_LOG_ERROR("Dialog of girl #%d, scene #%d is not downloaded\n", girl, scene);
        return false;
    }
    ink::Story story = _compileStory(path.c_str());
    if (!story.valid()) return false;
    gDialog.story = std::move(story);
    gDialog.girl = girl;
    gDialog.scene = scene;
    gDialog.replay = isDialogFinished(girl, scene);
    const bool started = _guarded("Fail to start dialog", [&]() -> std::string {
        if (gDialog.replay || !_loadProgress()) {
            gDialog.globals = gDialog.story.newGlobals();
            if (!gDialog.globals.valid()) return gDialog.globals.error();
            gDialog.runner = gDialog.story.newRunner(gDialog.globals);
        }
        if (!gDialog.runner.valid()) return runnerError(gDialog.runner);
        _refreshTexts("");
        if (!gDialog.runner.valid()) return runnerError(gDialog.runner);
        if (!hasProgress(girl, scene)) _saveProgress();
        return "";
    });
    if (started && gDialog.runner.valid()) return true;
    close();
    return false;
}

void close() {
    if (gDialog.background) gDialog.background->release();
    gDialog = OpenDialog();
}

bool isOpened() { return gDialog.runner.valid(); }

int32_t getTextsCount() { return static_cast<int32_t>(gDialog.texts.size()); }

std::string getText(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < gDialog.texts.size() ? gDialog.texts[static_cast<size_t>(index)]
                                                                            : std::string();
}

void removeFirstText() {
    if (!gDialog.texts.empty()) gDialog.texts.erase(gDialog.texts.begin());
}

int32_t getChoicesCount() { return isOpened() ? static_cast<int32_t>(gDialog.runner.numChoices()) : 0; }

std::string getChoiceText(int32_t index) {
    if (!isOpened()) return {};
    std::string text = _getChoiceText(gDialog.runner, index);
    trimRight(text);
    return text;
}

int32_t getAnswerType(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < gDialog.answerTypes.size()
               ? gDialog.answerTypes[static_cast<size_t>(index)]
               : atFree;
}

int32_t getAnswerPrice(int32_t index) {
    if (!isOpened() || gDialog.replay || index < 0 || index >= getChoicesCount() ||
        static_cast<size_t>(index) >= gDialog.answerTypes.size())
        return 0;
    switch (gDialog.answerTypes[static_cast<size_t>(index)]) {
        case atNormal: return configPrice("answer");
        case atLast: return configPrice("last_answer");
        default: return 0;
    }
}

bool canAfford(int32_t index) { return state::getHearts() >= getAnswerPrice(index); }

bool choose(int32_t index) {
    if (!isOpened() || index < 0 || index >= getChoicesCount()) return false;
    const int32_t price = getAnswerPrice(index);
    const int32_t hearts = state::getHearts();
    if (hearts < price) {
        QUV_LOG_WARNING("Answer #%d costs %d hearts, there are %d\n", index, price, hearts);
        return false;
    }
    bool spent = false;
    bool taken = false;
    const bool ok = _guarded("Fail to choose dialog answer", [&]() -> std::string {
        const std::string answer = _getChoiceText(gDialog.runner, index);
        taken = gDialog.runner.choose(static_cast<size_t>(index));
        _refreshTexts(answer);
        if (!gDialog.runner.valid()) return runnerError(gDialog.runner);
        if (price > 0) {
            state::addCounter(state::kSpentHearts, price);
            spent = true;
        }
        // Hearts are spent only for an answer whose step is saved.
        if (!_saveProgress() && spent) {
            state::addCounter(state::kSpentHearts, -price);
            spent = false;
        }
        return "";
    });
    if (!ok) {
        if (spent) state::addCounter(state::kSpentHearts, -price);
        close();
        return false;
    }
    return taken;
}

bool isFinished() { return isOpened() && gDialog.runner.numChoices() == 0; }
bool isReplay() { return gDialog.replay; }

int32_t getProgress() {
    if (!isOpened()) return 0;
    if (gDialog.runner.numChoices() == 0) return 100;
    return intVariable("dialogProgress", 0);
}

int32_t getBackgroundNumber() {
    const int32_t pic = intVariable("pic", -1);
    return pic < 1 ? -1 : pic;
}

DialogZoom getZoom() {
    DialogZoom zoom;
    const float scale = static_cast<float>(intVariable("zoom", 0));
    const float x = static_cast<float>(intVariable("point_x", -1));
    const float y = static_cast<float>(intVariable("point_y", -1));
    if (scale < 100.0f || x < 0.0f || y < 0.0f) return zoom;
    if (50.0f / scale + 0.1f > std::min({x, y, 100.0f - x, 100.0f - y})) return zoom;
    const int32_t time = intVariable("zoom_time", -1);
    if (time >= 0) zoom.time = static_cast<float>(time) * 0.001f;
    zoom.x = x * 0.01f;
    zoom.y = y * 0.01f;
    zoom.scale = scale * 0.01f;
    return zoom;
}

bool isAnswersOnRightSide() {
    const std::optional<ink::Value> v = variable("optionsAlignRight");
    return v && v->type() == ink::Value::Type::Bool && v->asBool();
}

std::string getTalkingCharacter() {
    const std::optional<ink::Value> v = variable("talkingCharacter");
    if (!v || v->type() != ink::Value::Type::String || v->asString().empty() || v->asString() == "default") return {};
    return v->asString();
}

namespace {

// A speaker's name: its short or full commander localization, else the name itself.
std::string _getLocalizedName(const std::string& name) {
    simple_string<64> key;
    key.format("IDS_COMMANDER_SHORT_NAME_%s", name.c_str());
    std::string id = upper(key.c_str());
    if (localization::hasString(id.c_str())) return localization::getString(id.c_str(), name.c_str());
    key.format("IDS_COMMANDER_NAME_%s", name.c_str());
    id = upper(key.c_str());
    if (localization::hasString(id.c_str())) return localization::getString(id.c_str(), name.c_str());
    warnOnce("No localization for the name '%s'\n", id);
    return name;
}

}  // namespace

std::string getTalkingPersonName() {
    const std::string speaker = getTalkingCharacter();
    if (!speaker.empty()) return _getLocalizedName(speaker);
    return cms::getGirl(gDialog.girl) ? getGirlName(gDialog.girl) : std::string();
}

std::string getGirlName(int32_t girl) {
    const cms::Girl* g = cms::getGirl(girl);
    if (!g) return {};
    const std::string base = upper(!g->commander_type_str.empty() ? g->commander_type_str.c_str() : g->name.c_str());
    for (const char* prefix : {"IDS_COMMANDER_SHORT_NAME_", "IDS_COMMANDER_NAME_"}) {
        const std::string id = prefix + base;
        if (localization::hasString(id.c_str())) return localization::getString(id.c_str(), "");
    }
    std::string name = g->name.c_str();
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

Material* getBackgroundMaterial() {
    const int32_t pic = intVariable("pic", -1);
    const int32_t wanted = pic > 0 ? pic : -1;
    if (wanted == gDialog.backgroundNumber) return gDialog.background;
    if (gDialog.background) gDialog.background->release();
    gDialog.background = nullptr;
    gDialog.backgroundNumber = wanted;
    if (pic <= 0) return nullptr;
    const cms::Text path = cms::getSceneImagePath(gDialog.girl, gDialog.scene, pic - 1);
    if (!path.empty()) gDialog.background = _createMaterial(path.c_str(), nullptr, nullptr);
    const DialogZoom zoom = getZoom();
    if (gDialog.background && zoom.scale > 0.0f) {
        // The window of the picture the zoom shows, fixed when the material is made.
        Material* m = gDialog.background;
        const float c = 1.0f / zoom.scale;
        const float right = m->getTexCoordX2();
        const float bottom = m->getTexCoordY2();
        m->setTexCoordX1(zoom.x * (1.0f - c) * right);
        m->setTexCoordY1(zoom.y * (1.0f - c) * bottom);
        m->setTexCoordX2(((1.0f - zoom.x) * c + zoom.x) * right);
        m->setTexCoordY2(((1.0f - zoom.y) * c + zoom.y) * bottom);
    }
    return gDialog.background;
}

int32_t getCurrentGirl() { return gDialog.girl; }
int32_t getCurrentScene() { return gDialog.scene; }

}  // namespace gameAPI::dates::dialog

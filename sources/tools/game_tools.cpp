#include "sources/tools/game_tools.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/account.h"
#include "core/Vary.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/Material.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/tools/GameRandom.h"
#include "tools/tools.h"

namespace game_tools {
namespace {

double gClock = 0.0;
bool gWantAttackSpaceMapPopup = false;

void onClock(float dt) { gClock += static_cast<double>(dt); }

Settings makeDefaults() {
    Settings s;
    s.productionServer = "https://gs.korvessa.net/";
    s.adminSite = "https://admin.korvessa.net/";
    if (const char* env = getenv("KORVESSA_ADMIN_URL"); env && *env) s.adminSite = env;
    return s;
}

Settings& settings() {
    static Settings s = makeDefaults();
    return s;
}

// Patterns come from scripts: only texts with exactly one integer conversion (flags,
// width and precision allowed) and literal "%%" are formatted.
bool isFramePattern(const char* pattern) {
    int conversions = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p != 'd' && *p != 'i') return false;
        ++conversions;
    }
    return conversions == 1;
}

int32_t levelsNotKnown() { return -1; }

Hooks gHooks;

enum TagKind { tagNone, tagFormat, tagPicture };

bool startsWith(const std::u16string& text, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() || text[at + i] != static_cast<char16_t>(prefix[i])) return false;
    return true;
}

// The tag starting at `at`, with its length up to and including its closing character;
// a tag without one is no tag.
TagKind tagAt(const std::u16string& text, size_t at, size_t* length) {
    static const char* const kFormat[] = {"<clr:", "</clr>", "<sz:", "</sz>", "<fnt:", "</fnt>", "<rct:"};
    static const char* const kPicture[] = {"[ui:", "[img:"};
    TagKind kind = tagNone;
    char16_t close = 0;
    if (text[at] == u'<') {
        for (const char* p : kFormat)
            if (startsWith(text, at, p)) kind = tagFormat;
        close = u'>';
    } else if (text[at] == u'[') {
        for (const char* p : kPicture)
            if (startsWith(text, at, p)) kind = tagPicture;
        close = u']';
    }
    if (kind == tagNone) return tagNone;
    const size_t end = text.find(close, at + 1);
    if (end == std::u16string::npos) return tagNone;
    *length = end - at + 1;
    return kind;
}

}  // namespace

int32_t _loadAnimFrames(const char* pattern, int32_t first, int32_t last, bool pingPong, ErrorText* errors) {
    if (!pattern || !isFramePattern(pattern)) {
        QUV_LOG_ERROR("Refused frame name pattern '%s': it needs exactly one integer conversion\n",
                      pattern ? pattern : "(null)");
        if (errors) errors->appendFormat("_loadAnimFrames() Refused name pattern '%s'\n", pattern ? pattern : "");
        return -1;
    }
    const int64_t start = first < 0 ? 1 : first;
    const int64_t end = last < 0 ? 1024 : last;
    const int64_t step = last >= 0 && last < start ? -1 : 1;
    std::vector<Material*> frames;
    for (int64_t i = start; step > 0 ? i <= end : i >= end; i += step) {
        if (frames.size() >= static_cast<size_t>(kMaxFrames)) {
            QUV_LOG_WARNING("Frames of '%s' cut at %d\n", pattern, kMaxFrames);
            break;
        }
        char name[256];
        snprintf(name, sizeof(name), pattern, static_cast<int>(i));
        Material* m = Material::find(name);
        if (!m) {
            if (errors) errors->appendFormat("_loadAnimFrames() Couldn't find material with name '%s'\n", name);
            break;
        }
        frames.push_back(m);
    }
    if (pingPong && frames.size() > 1) {
        for (size_t i = frames.size() - 1; i-- > 0;) {
            if (frames.size() >= static_cast<size_t>(kMaxFrames)) {
                QUV_LOG_WARNING("Frames of '%s' cut at %d\n", pattern, kMaxFrames);
                break;
            }
            frames.push_back(frames[i]);
        }
    }
    if (frames.empty()) {
        if (errors) {
            errors->append("_loadAnimFrames() numFrames is zero.\n");
            // The device's memory and performance levels belong to the performance manager.
            errors->appendFormat("\nperf mem:%d, cpu:%d", levelsNotKnown(), levelsNotKnown());
        }
        return -1;
    }
    const int32_t index = AnimSprite::addFramesStorage(frames.data(), static_cast<int32_t>(frames.size()));
    if (index < 0 && errors) errors->append("_loadAnimFrames() Couldn't add frames to storage, limit is reached!\n");
    return index;
}

simple_string<512> getPlayerInfoURL() {
    simple_string<512> url = GSProtocol::getServerURL();
    QUV_ASSERT(!url.empty());
    if (!url.empty() && !url.endsWith("/")) url.append('/');
    simple_string<512> production = settings().productionServer;
    if (!production.empty() && !production.endsWith("/")) production.append('/');
    if (url == production) {
        url = settings().adminSite;
        if (!url.empty() && !url.endsWith("/")) url.append('/');
    }
    url.appendFormat("star_base/players/%s/player_info", account::getId() ? account::getId() : "");
    return url;
}

int32_t rotationToIntRange(float angle, int32_t count) {
    const double turns = static_cast<double>(angle) / (2.0 * M_PI);
    const double wrapped = turns - std::floor(turns);
    double v = wrapped * static_cast<double>(count);
    if (!std::isfinite(v)) return 0;
    // A wrap that rounds up to a whole turn would give `count` itself.
    if (count > 0 && v >= static_cast<double>(count)) v = static_cast<double>(count - 1);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

std::u16string toMeasuredText(const char* utf8) {
    std::u16string text;
    if (!utf8) return text;
    tools::utf8ToWide(utf8, &text);
    if (!text.empty() && text.back() == 0) text.pop_back();
    if (text.size() > static_cast<size_t>(kMaxTextUnits)) text.resize(kMaxTextUnits);
    return text;
}

int32_t textLengthWithoutTags(const char* utf8) {
    const std::u16string text = toMeasuredText(utf8);
    int32_t count = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        const TagKind kind = tagAt(text, i, &length);
        if (kind == tagNone) {
            ++count;
            ++i;
            continue;
        }
        if (kind == tagPicture) ++count;
        i += length;
    }
    return count;
}

int32_t typewriterCut(const std::u16string& text, int32_t visible) {
    size_t cut = visible > 0 ? static_cast<size_t>(visible) : 0;
    for (size_t i = 0; i < cut && i < text.size();) {
        size_t length = 0;
        const TagKind kind = tagAt(text, i, &length);
        if (kind == tagNone) {
            ++i;
            continue;
        }
        cut += kind == tagFormat ? length : length - 1;
        i += length;
    }
    return static_cast<int32_t>(cut < text.size() ? cut : text.size());
}

bool emailIsValid(const char* text) {
    if (!text) return false;
    const size_t n = strlen(text);
    if (n < 6) return false;
    long at = -1, lastDot = -1;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const char before = i > 0 ? text[i - 1] : 0;
        if (c == '@') {
            if (at >= 0 || i == 0 || before == '.') return false;
            at = static_cast<long>(i);
        } else if (c == '.') {
            if (i == 0 || i + 2 >= n || before == '@' || before == '.') return false;
            lastDot = static_cast<long>(i);
        } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_')) {
            return false;
        }
    }
    return at >= 0 && lastDot > at;
}

const Hooks& getHooks() { return gHooks; }
void setHooks(const Hooks& hooks) { gHooks = hooks; }

const Settings& getSettings() { return settings(); }
void setSettings(const Settings& s) { settings() = s; }

void startClock() {
    gClock = 0.0;
    game_random::setGameClock(&getClock);
    if (!gDefaultManager) return;
    gDefaultManager->removeHandler(&onClock);
    gDefaultManager->addHandler(&onClock, VARY_GAME_TOOLS_QUEUE);
}

void stopClock() {
    if (gDefaultManager) gDefaultManager->removeHandler(&onClock);
}

double getClock() { return gClock; }

void setWantToOpenAttackSpaceMapPopup(bool want) { gWantAttackSpaceMapPopup = want; }

bool getWantToOpenAttackSpaceMapPopup() {
    const bool want = gWantAttackSpaceMapPopup;
    gWantAttackSpaceMapPopup = false;
    return want;
}

}  // namespace game_tools

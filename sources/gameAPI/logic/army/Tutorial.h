#pragma once
// The tutorial's progress as the server keeps it. The tutorial scripts decide what the
// player sees; the base keeps whether the tutorial runs and a list of named themes, each
// with its completed steps, its completion flag and named parameters, and reports every
// change of a theme with "set_tutorial_info". A battle that ends in attack mode completes
// the attack themes. Main thread only.

#include <cstdint>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;

class Tutorial : public event::Listener {
public:
    // Longest text a parameter holds (its value has 64 bytes).
    static constexpr size_t kMaxParamText = 63;

    struct Theme {
        simple_string<32> name;
        int64_t startTime = 0;
        int64_t updateTime = 0;
        int32_t completeSteps = 1;
        bool isComplete = false;
        std::vector<protocol::Param> params;
    };

    explicit Tutorial(BaseContext* starBase) : mStarBase(starBase) {}
    ~Tutorial() override;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // The attack answer's tutorial in attack mode, the profile's in every other mode.
    bool load(const game_logic::profile_data::ProfileData& profile);

    bool isActive() const { return mTutorialIsActive; }
    void setVideoAdsDisabled(bool disabled) { mVideoAdsDisabled = disabled; }
    bool isVideoAdsDisabled() const { return mVideoAdsDisabled; }
    bool addNecessaryResources(int32_t crystals, int32_t titan, int32_t energy);
    // A unit's production price on a base (null: the document's): the tutorial's first
    // space marines are free until the first energy generator.
    static int32_t getUnitProdCost(BaseContext* base, int32_t unitType, int32_t level);
    static int32_t getInfo_getReferenceNumMissions() { return 1; }
    static const char* getInfo_getReferenceMissionName(int32_t index);
    // The process-wide switch that lets buildings take damage in any mode.
    static void setBuildingIgnoreDamageRestrictions(bool ignore);

    int32_t getNumThemes() const { return static_cast<int32_t>(mThemes.size()); }
    // -1 for a name no theme has, and for an empty one.
    int32_t getThemeIndex(const char* name) const;
    // Null (reported) outside the list.
    const Theme* getTheme(int32_t index) const;
    int32_t getThemeCompleteSteps(int32_t index) const;
    bool isThemeComplete(int32_t index) const;
    int32_t addNewTheme(const char* name);
    // Steps only rise.
    bool setThemeCompleteSteps(int32_t index, int32_t steps);
    bool setThemeComplete(int32_t index, bool complete);

    // A missing theme or parameter gives the default; so does a parameter of another
    // kind, after the report.
    int32_t getThemeParamInt(int32_t index, const char* name, int32_t defaultValue) const;
    bool getThemeParamBool(int32_t index, const char* name, bool defaultValue) const;
    const char* getThemeParamString(int32_t index, const char* name, const char* defaultValue) const;
    bool setThemeParamInt(int32_t index, const char* name, int32_t value);
    bool setThemeParamBool(int32_t index, const char* name, bool value);
    bool setThemeParamString(int32_t index, const char* name, const char* value);
    void sendThemeInfo(int32_t index);

    void setTutorialComplete();
    void resetBaseToDefault();
    void removeBuilding(int32_t uid);
    bool isCanSkip() const;

    void onEvent(uint8_t id, void* data) override;

private:
    Theme* themeForChange(int32_t index);
    const protocol::Param* findParam(int32_t index, const char* name) const;
    bool setParam(int32_t index, const char* name, const protocol::Param& value);

    BaseContext* mStarBase;
    bool mVideoAdsDisabled = false;
    std::vector<Theme> mThemes;
    bool mTutorialIsActive = false;
};

}  // namespace gameAPI

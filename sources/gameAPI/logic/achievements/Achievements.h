#pragma once
// The player's achievements: named long-term goals of up to three stars. The server keeps
// each one's progress and claimed stars and sends them with the profile; the "achievements"
// document gives every star's target and reward. Claiming the next star grants its
// crystals and experience at once and tells the server. A member of the star base.
// Main thread only.

#include <cstdint>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/event.h"

namespace google::protobuf {
template <class T>
class RepeatedPtrField;
}
namespace game_logic::achievements {
class Achievement;
}

namespace gameAPI {

class BaseContext;

class Achievements : public event::Listener {
public:
    static constexpr int32_t kMaxStars = 3;

    struct Info {
        simple_string<32> name;  // 31 characters; a longer name is cut
        int32_t stars = 0;
        int64_t progress = 0;
    };

    explicit Achievements(BaseContext* starBase) : mStarBase(starBase) {}
    ~Achievements() override;
    Achievements(const Achievements&) = delete;
    Achievements& operator=(const Achievements&) = delete;

    // Keeps the achievements the document knows, in profile order; the others are dropped.
    void load(const google::protobuf::RepeatedPtrField<game_logic::achievements::Achievement>& list);

    int32_t getNum() const { return static_cast<int32_t>(mInfos.size()); }
    // Null, asserted, for an index outside the records (negative ones too).
    const Info* find(int32_t index) const;
    const char* getName(int32_t index) const;
    int32_t getNumStars(int32_t index) const;
    int64_t getProgress(int32_t index) const;

    // A star's value in the document (star 0 is the first); 0, asserted, when absent.
    int32_t getInfo_target(const char* name, int32_t star) const;
    int32_t getInfo_exp(const char* name, int32_t star) const;
    int32_t getInfo_crystals(const char* name, int32_t star) const;

    // Progress towards the next star in percent, 0 to 100; 0 without a positive target.
    int32_t getCompletePercent(int32_t index) const;
    // Own base only, fewer than three stars and the next target reached.
    bool canClaimReward(int32_t index) const;
    // Grants the next star's crystals and experience, queues "achievement_claim_reward"
    // and counts the star; false, changing nothing, when it cannot be claimed.
    bool claimReward(int32_t index);

    void onEvent(uint8_t id, void* data) override;

private:
    BaseContext* mStarBase;
    std::vector<Info> mInfos;
};

}  // namespace gameAPI

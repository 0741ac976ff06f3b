#include "tools/local_server/starting_base.h"

#include <ctime>
#include <memory>

#include "news.pb.h"
#include "settings.pb.h"
#include "tools/gs_server/DailyProgressServer.h"
#include "tools/local_server/daily_progress.h"
#include "tools/local_server/kept_base.h"
#include "tools/local_server/offers.h"
#include "units.pb.h"
#include "user_actions.pb.h"

namespace local_server {

using game_logic::builds::BuildingType;

const std::vector<StartingBuilding>& startingBuildings() {
    // Ten cells apart: no two footprints touch (the headquarters' is the largest, eight
    // cells a side), whether a position marks a footprint's corner or its centre. The small
    // drone pod stands in front of the headquarters, where its block does not hide it.
    static const std::vector<StartingBuilding> kBuildings = {
        {"headquarters", BuildingType::BUILDING_HEADQUARTERS, 38, 38},
        {"dron_pod", BuildingType::BUILDING_DRON_POD, 28, 48},
        {"titan_mine", BuildingType::BUILDING_TITAN_MINE, 28, 38},
        {"energy_generator", BuildingType::BUILDING_ENERGY_GENERATOR, 38, 48},
        {"titan_storage", BuildingType::BUILDING_TITAN_STORAGE, 38, 28},
        {"energy_storage", BuildingType::BUILDING_ENERGY_STORAGE, 48, 48},
    };
    return kBuildings;
}

game_logic::profile_data::ProfileData newPlayersBase(game_logic::profile_data::StarBaseEnterMode mode) {
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("local-player");
    auto* info = profile.mutable_player_info();
    info->set_name("Commander");
    info->set_exp(0);
    info->set_rank(1);
    info->set_trophies(0);
    info->set_crystals(250);
    // Hearts pay the answers of the dates (their prices are in the shipped "dates" document).
    auto* hearts = profile.add_resources_without_storage();
    hearts->set_type(game_logic::resources::RWS_HEART);
    hearts->set_count(100);
    info->set_is_tutorial(false);
    // The maker's server locates the player by address; on loopback there is nothing to
    // locate, so the stand-in names a country of its own.
    info->set_detected_country_code("US");
    auto* base = profile.mutable_star_base();
    uint32_t uid = 0;
    for (const StartingBuilding& b : startingBuildings()) {
        game_logic::builds::Build* build = base->add_builds();
        build->set_id(++uid);
        build->mutable_position()->set_x(b.x);
        build->mutable_position()->set_y(b.y);
        build->set_type(b.type);
        build->set_value_4(0);
        // The defense battle opens at headquarters level 4 (the "defense_mode" document's
        // "hq_level_required"): the stand-in fights it on the starting base at that level.
        const bool defenseHeadquarters = mode == game_logic::profile_data::MODE_DEFENSE_ATTACK &&
                                         b.type == BuildingType::BUILDING_HEADQUARTERS;
        build->set_level(defenseHeadquarters ? 4 : 1);
        build->set_health(100.0f);
        auto hold = [build](game_logic::resources::ResourceType type, uint32_t count) {
            game_logic::resources::Resource* r = build->add_resources();
            r->set_type(type);
            r->set_count(count);
        };
        switch (b.type) {
            case BuildingType::BUILDING_HEADQUARTERS:
                hold(game_logic::resources::RESOURCE_TITAN, 600);
                hold(game_logic::resources::RESOURCE_ENERGY, 600);
                break;
            case BuildingType::BUILDING_TITAN_STORAGE:
                hold(game_logic::resources::RESOURCE_TITAN, 900);
                break;
            case BuildingType::BUILDING_ENERGY_STORAGE:
                hold(game_logic::resources::RESOURCE_ENERGY, 900);
                break;
            default:
                break;
        }
    }
    base->set_last_uid(uid);
    if (mode == game_logic::profile_data::MODE_OWN || mode == game_logic::profile_data::MODE_DEFENSE_ATTACK) {
        // A defense period that runs for a week from now, nothing earned yet.
        const auto now = static_cast<uint32_t>(std::time(nullptr));
        auto* defense = profile.mutable_defense_mode_data();
        defense->set_finish_time(now + 7 * 24 * 3600);
        defense->set_finished(false);
        defense->set_wave_number(1);
        defense->set_total_damage(0);
        defense->set_battle_duration(600);
        defense->set_reset_progress_time(now + 24 * 3600);
    }
    if (mode == game_logic::profile_data::MODE_OWN || mode == game_logic::profile_data::MODE_EVENT) {
        // The player's own record: a member of a level-2 corporation, English as chosen
        // with the server, and the sign-in offer not yet seen.
        profile.set_corporation_id("local-corporation");
        auto* corporation = profile.mutable_corporation_info();
        corporation->set_id("local-corporation");
        corporation->set_name("Loopback Legion");
        corporation->set_level(2);
        corporation->set_trophies(0);
        corporation->set_player_position("member");
        profile.mutable_settings()->set_language(game_logic::settings::LANGUAGE_ENGLISH);
        auto* offer = profile.mutable_authorization_special_offer();
        offer->set_used(false);
        offer->set_end_time(0);
        offer->set_duration(24 * 3600);
    }
    if (mode == game_logic::profile_data::MODE_OWN)
        addDailyProgress(profile, static_cast<uint32_t>(std::time(nullptr)));
    profile.set_mode(mode);
    profile.set_actions_send_period(10000);
    return profile;
}

void answerGame(test::GsTestServer& server, std::function<void(const std::string&)> note, const std::string& baseFile,
                std::function<void(const std::string&)> error) {
    // The responders share the kept base; the server hands them only actions it has not
    // applied before.
    game_logic::profile_data::ProfileData own = newPlayersBase(game_logic::profile_data::MODE_OWN);
    addOffers(own, server.baseUrl(), static_cast<uint32_t>(std::time(nullptr)));
    auto kept = std::make_shared<KeptBase>(std::move(own));
    if (!baseFile.empty()) {
        const auto complain = [error](const std::string& text) {
            if (error) error(text);
        };
        StoredBase stored;
        std::string aside, problem;
        const StoredBaseState state = readStoredBase(baseFile, stored, aside, problem);
        if (state == StoredBaseState::Loaded || state == StoredBaseState::LoadedInPart) kept->restore(std::move(stored));
        if (state == StoredBaseState::LoadedInPart)
            complain(problem + (aside.empty() ? "" : "; kept as '" + aside + "'") + "; what it lacks starts afresh");
        if (state == StoredBaseState::SetAside)
            complain(problem + "; kept as '" + aside + "', the player starts with a new base");
        // Writing over a file that could not be moved would lose whatever it holds.
        if (state == StoredBaseState::Stuck) complain(problem + "; the base is kept in memory only this session");
        else kept->storeIn(baseFile, complain);
    }
    server.setResponder("proto_gs_api/star_base/owner/enter", [kept](const test::ReceivedRequest&) {
        return test::Answer{.body = kept->at(static_cast<uint32_t>(std::time(nullptr))).SerializeAsString()};
    });
    server.setResponder("proto_gs_api/star_base/owner/apply_actions", [kept, note](const test::ReceivedRequest& r) {
        const std::vector<std::string> applied = kept->apply(r.params, static_cast<uint32_t>(std::time(nullptr)));
        if (note && !applied.empty()) {
            std::string line = "own base:";
            for (const std::string& name : applied) line += " " + name;
            note(line);
        }
        return test::Answer{};
    });
    // The calendar and the missions the client asks for anew, as the kept base has them.
    server.setResponder(test::DailyProgressServer::kDailyRewardsPath, [kept](const test::ReceivedRequest&) {
        return test::Answer{.body = kept->calendar(static_cast<uint32_t>(std::time(nullptr))).SerializeAsString()};
    });
    server.setResponder(test::DailyProgressServer::kMissionsPath, [kept](const test::ReceivedRequest&) {
        return test::Answer{.body = kept->missions(static_cast<uint32_t>(std::time(nullptr))).SerializeAsString()};
    });
    test::Answer event;
    event.body = newPlayersBase(game_logic::profile_data::MODE_EVENT).SerializeAsString();
    server.setAnswer("proto_gs_api/star_base/event_owner/enter", event);
    // The defense battle of the own base, at the first wave of its period.
    test::Answer defense;
    defense.body = newPlayersBase(game_logic::profile_data::MODE_DEFENSE_ATTACK).SerializeAsString();
    server.setAnswer("proto_gs_api/star_base/defense/preview", defense);
    for (const char* path :
         {"proto_gs_api/star_base/event_owner/apply_actions", "proto_gs_api/star_base/owner/set_key_value"})
        server.setAnswer(path, test::Answer{});
    // No news, no private messages, no message of the day.
    server.setAnswer("proto_gs_api/news/state", test::Answer{});
    // No privacy agreements to accept.
    game_logic::news::GdprList noAgreements;
    noAgreements.set_showed_timestamp(0);
    noAgreements.set_finish_timestamp(0);
    server.setAnswer("proto_gs_api/gdpr/get_gdpr_agreements", {.body = noAgreements.SerializeAsString()});
    test::Answer noChat;
    noChat.success = false;
    noChat.errorCode = 503;
    noChat.errorTitle = "CHAT_UNAVAILABLE";
    noChat.errorMessage = "there is no chat server beside the local game server";
    server.setAnswer("proto_gs_api/chat/get_credentials", noChat);
}

game_logic::profile_data::ProfileData attackTarget() {
    game_logic::profile_data::ProfileData base = newPlayersBase(game_logic::profile_data::MODE_ATTACK);
    base.set_player_id("local-defender");
    base.mutable_player_info()->set_name("Neighbour");
    base.mutable_player_info()->set_trophies(12);
    return base;
}

game_logic::profile_data::AttackModeData attackerArmy() {
    constexpr uint32_t kStarPort = 101;
    game_logic::profile_data::AttackModeData attack;
    *attack.mutable_attacker_info() = newPlayersBase(game_logic::profile_data::MODE_OWN).player_info();
    attack.set_attacker_hq_level(1);
    auto* port = attack.add_star_ports();
    port->set_uid(kStarPort);
    // Room for the army below: a marine takes one place, a grenadier two.
    port->set_units_capacity(30);
    auto group = [&attack](game_logic::units::UnitType type, uint32_t count) {
        game_logic::units::UnitAttack* g = attack.add_own_units();
        g->set_unit_type(type);
        g->set_count(count);
        g->set_level(1);
        g->set_star_port_uid(kStarPort);
    };
    group(game_logic::units::UNIT_SPACE_MARINE, 20);
    group(game_logic::units::UNIT_GRENADIER, 5);
    for (int32_t trophies : {-8, 10, 20, 30}) attack.add_trophies_by_stars(trophies);
    return attack;
}

void answerAttacks(test::AttackServer& attacks) { attacks.setTarget(attackTarget(), attackerArmy()); }

std::vector<std::string> actionNames(const std::vector<std::pair<std::string, std::string>>& params) {
    std::vector<std::string> names;
    for (const auto& [key, value] : params) {
        if (key != "action") continue;
        game_logic::user_actions::StarBaseUserAction action;
        names.push_back(action.ParseFromString(value) ? action.name() : "?");
    }
    return names;
}

}  // namespace local_server

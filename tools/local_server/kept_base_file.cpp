#include "tools/local_server/kept_base_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace local_server {

namespace {

constexpr std::string_view kHeader = "korvessa-kept-base 1 ";

std::string systemError(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + strerror(errno);
}

// The whole file; false with errno set when it cannot be read.
bool readWhole(const std::string& path, std::string& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int saved = errno;
            close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

// A name beside `path` that nothing has yet: "<path>.broken-<date>[-<n>]".
std::string asideName(const std::string& path) {
    char stamp[32];
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".broken-" + stamp;
    std::string name = base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(name, ignored) || ignored; ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Empty when the kept calendar is one the client can load and the server can pay from.
std::string calendarProblem(const game_logic::profile_data::ProfileData& base) {
    if (base.daily_rewards_size() == 0) return "it has no days";
    if (base.daily_rewards_size() > 30) return "it has more than 30 days";
    for (const auto& day : base.daily_rewards())
        if (!day.IsInitialized()) return "a day lacks a required part";
    if (base.daily_rewards_reset_time() == 0) return "it has no reset time";
    if (base.daily_reward_day() >= uint32_t(base.daily_rewards_size())) return "its current day is past its days";
    return {};
}

std::string missionsProblem(const game_logic::profile_data::ProfileData& base) {
    namespace ms = game_logic::missions;
    for (const auto& slot : base.mission_levels()) {
        if (!slot.IsInitialized()) return "a mission lacks its level";
        if (slot.level() < ms::simple || slot.level() > ms::hard) return "a mission's level is unknown";
        if (slot.has_mission() && (slot.mission().type() < ms::dmAttackAlienBase ||
                                   slot.mission().type() > ms::dmAnyBuildingBuildOrUpgrade))
            return "a mission's type is unknown";
    }
    return {};
}

}  // namespace

std::string encodeStoredBase(const game_logic::profile_data::ProfileData& base,
                             const std::map<uint32_t, uint32_t>& upgradeStarted, uint32_t now) {
    game_logic::profile_data::ProfileData kept;
    kept.set_player_id(base.player_id());
    kept.set_mode(base.mode());
    *kept.mutable_star_base() = base.star_base();
    *kept.mutable_player_info() = base.player_info();
    if (base.daily_rewards_size() > 0) {
        kept.set_daily_reward_day(base.daily_reward_day());
        kept.set_daily_rewards_reset_time(base.daily_rewards_reset_time());
        *kept.mutable_daily_rewards() = base.daily_rewards();
    }
    *kept.mutable_mission_levels() = base.mission_levels();
    for (auto& build : *kept.mutable_star_base()->mutable_builds()) {
        const auto started = upgradeStarted.find(build.id());
        if (!build.has_upgrade_process() || started == upgradeStarted.end()) continue;
        build.mutable_upgrade_process()->mutable_data()->set_elapsed_time(now >= started->second ? now - started->second
                                                                                                 : 0);
    }
    std::string body;
    if (!kept.IsInitialized() || !kept.SerializeToString(&body)) return {};  // the library throws on a part missing
    return std::string(kHeader) + std::to_string(now) + "\n" + body;
}

bool decodeStoredBase(const std::string& bytes, StoredBase& out, std::string& problem) {
    const std::string_view text(bytes);
    if (!text.starts_with(kHeader)) {
        problem = "not a kept base (its first line is wrong)";
        return false;
    }
    size_t at = kHeader.size();
    uint64_t written = 0;
    const size_t digits = at;
    while (at < text.size() && at - digits < 11 && text[at] >= '0' && text[at] <= '9')
        written = written * 10 + uint64_t(text[at++] - '0');
    if (at == digits || at >= text.size() || text[at] != '\n' || written > UINT32_MAX) {
        problem = "not a kept base (no time on its first line)";
        return false;
    }
    // Read in part first, so that a broken calendar or broken missions cost only themselves.
    game_logic::profile_data::ProfileData base;
    if (!base.ParsePartialFromArray(text.data() + at + 1, int(text.size() - at - 1))) {
        problem = "its base does not parse";
        return false;
    }
    if (!base.has_star_base() || !base.has_player_info()) {
        problem = "it has no star base or no player record";
        return false;
    }
    std::string leftOut;
    const bool calendarKept =
        base.daily_rewards_size() > 0 || base.has_daily_reward_day() || base.has_daily_rewards_reset_time();
    const std::string calendarBroken = calendarKept ? calendarProblem(base) : "";
    if (!calendarBroken.empty()) {
        leftOut = "its daily rewards are broken (" + calendarBroken + ")";
        base.clear_daily_rewards();
        base.clear_daily_reward_day();
        base.clear_daily_rewards_reset_time();
    }
    const std::string missionsBroken = missionsProblem(base);
    if (!missionsBroken.empty()) {
        leftOut += std::string(leftOut.empty() ? "" : ", ") + "its missions are broken (" + missionsBroken + ")";
        base.clear_mission_levels();
    }
    if (!base.IsInitialized()) {
        problem = "its base lacks a required part";
        return false;
    }
    out = StoredBase{};
    out.hasCalendar = calendarKept && calendarBroken.empty();
    out.hasMissions = base.mission_levels_size() > 0;
    out.leftOut = std::move(leftOut);
    const auto now = static_cast<uint32_t>(written);
    for (const auto& build : base.star_base().builds()) {
        if (!build.has_upgrade_process()) continue;
        const uint32_t elapsed = build.upgrade_process().data().elapsed_time();
        out.upgradeStarted[build.id()] = now - std::min(elapsed, now);
    }
    out.base = std::move(base);
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& problem) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        problem = systemError("cannot make a file beside", path);
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = systemError("cannot write", temporary);
            ok = false;
        } else {
            done += size_t(n);
        }
    }
    if (ok && fsync(fd) != 0) {
        problem = systemError("cannot flush", temporary);
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        problem = systemError("cannot close", temporary);
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        problem = systemError("cannot rename the new file to", path);
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

StoredBaseState readStoredBase(const std::string& path, StoredBase& out, std::string& asidePath,
                               std::string& problem) {
    std::string bytes;
    if (!readWhole(path, bytes)) {
        if (errno == ENOENT) return StoredBaseState::Missing;
        problem = systemError("cannot read", path);
    } else if (decodeStoredBase(bytes, out, problem)) {
        if (out.leftOut.empty()) return StoredBaseState::Loaded;
        // The next write drops the broken part: a copy keeps it for a look.
        problem = "'" + path + "': " + out.leftOut;
        asidePath = asideName(path);
        std::error_code failed;
        if (!std::filesystem::copy_file(path, asidePath, failed)) {
            problem += "; cannot copy it aside to '" + asidePath + "': " + failed.message();
            asidePath.clear();
        }
        return StoredBaseState::LoadedInPart;
    } else {
        problem = "'" + path + "' is broken: " + problem;
    }
    asidePath = asideName(path);
    if (rename(path.c_str(), asidePath.c_str()) != 0) {
        problem += "; " + systemError("cannot move it aside to", asidePath);
        asidePath.clear();
        return StoredBaseState::Stuck;
    }
    return StoredBaseState::SetAside;
}

}  // namespace local_server

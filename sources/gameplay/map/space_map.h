#pragma once
// The layout of a space base's platforms: how many platform-to-platform hops separate two
// platforms, and which platform a cell belongs to or is nearest to. Units choose their
// targets on a space base by it. Built from the current star base on the first distance
// question and kept until cleared (the grid's destroy clears it with the session's end);
// platforms added, moved or removed after that are not followed.

#include <cstdint>

namespace space_map {

// Two platforms are neighbours when their positions differ by exactly this on one axis and
// by less on the other.
constexpr float kPlatformStep = 10.f;

// Hops from one platform (by building uid) to another; 0 to itself. -1 with a logged
// assertion when either is unknown, or the base is no space base.
int32_t getDistance(int32_t fromUid, int32_t toUid);
// The building uid of the platform under the cell, else of the nearest platform by its
// building logic; -1 when there is none.
int32_t getPlatformUIDAt(int32_t column, int32_t row);
// Forgets the layout; the next distance question builds it again.
void clear();

}  // namespace space_map

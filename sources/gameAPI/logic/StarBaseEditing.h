#pragma once
// The editor screen's reads and edits of a whole base in editor mode: they act on the
// base's objects and its editor together, so they stand above the base.

#include <cstdint>

#include "sources/gameAPI/logic/StarBaseEditor.h"

namespace gameAPI {

class Building;
class Decoration;
class StarBase;

// The editor screen's reads and edits of a base. Each
// asserts ("mMode == modeEditor") outside editor mode and then changes nothing; an edit
// that did nothing answers false, so that a screen never takes it for done.
namespace editing {
// The base's editor in editor mode; null outside it.
StarBaseEditor* editorOf(StarBase& base);
// A placed object taken off the layout, all of them but the headquarters, and the
// layout made again from the answer's records; each answers whether it edited.
bool remove(StarBase& base, bool isDecor, int32_t uid);
bool removeAll(StarBase& base);
bool reset(StarBase& base);
// The answer's building or decoration placed on the free cell nearest the prebuilder's
// cell (or the screen's centre); false when it has none or nothing is free.
bool build(StarBase& base, bool isDecor, int32_t uid);
// Answers true outside editor mode too.
bool resetPositions(StarBase& base);
// The placed cell; (0, 0), asserted, for an object that has none.
vec2 getPosition(StarBase& base, bool isDecor, int32_t uid);
// Quiet outside editor mode.
bool isAllBuildingsInstalled(const StarBase& base);
// Sends the layout once every building stands on it; true only when the request went
// out (nobody waits for its answer).
bool publish(StarBase& base);
// 0 for a group outside the menu; numBuildGroups is asserted, the others not.
int32_t getGroupSize(StarBase& base, int32_t group);
// Null for a missing entry; an index past the group is asserted.
const StarBaseEditor::BuildInfo* getGroupEntry(StarBase& base, int32_t group, int32_t index);
// A placed building (never a headquarters) or decoration taken off the base.
bool removeBuilding(StarBase& base, Building* building);
bool removeDecoration(StarBase& base, Decoration* decoration);
}  // namespace editing

}  // namespace gameAPI

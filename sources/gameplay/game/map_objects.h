#pragma once
// The star base's map objects: every building, garbage heap and decoration of the base
// gets a script twin on the battle map, whose class is named after the object's type,
// bound to the model object and placed on the grid. The scripts' game-API event handler
// is made here too, and hears of the base's additional drones and running mine boosts.
// The same creation serves the base when an object is added during play. Main thread.

#include "sources/gameAPI/logic/StarBaseView.h"

namespace gameAPI {
class StarBase;
}

namespace game {

// The event handler and every map object of `base` (the planet's or the space's); an
// assertion without a base.
void createStarBaseObjects(gameAPI::StarBase* base);
// One object's twin. A twin that cannot be placed is destroyed and its model object
// leaves the base (a building through the base's removal, the others destroyed); false.
bool createBuildingObject(gameAPI::Building* building);
bool createGarbageObject(gameAPI::Garbage* garbage);
bool createDecorationObject(gameAPI::Decoration* decoration);

// The script class of a type; "" (after an assertion) outside the tables.
const char* buildingClassName(int type);
const char* garbageClassName(int type);
const char* decorationClassName(int type);

// The map side of the base's view: the event handler hands the model's object creation
// here.
gameAPI::StarBaseView& mapObjectView();

}  // namespace game

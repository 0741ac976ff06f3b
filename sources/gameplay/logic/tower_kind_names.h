#pragma once
// The six tower kinds' names, for the headers that only point to a kind; tower_kinds.h
// declares them.

namespace towers_logic {

template <class State>
class TowerKind;
class GatlingState;
class RocketLauncherState;
class MultiRocketState;
class AntiAirState;
class TeslaState;
class PlasmaState;

using GatlingUpdateLogic = TowerKind<GatlingState>;
using RocketLauncherUpdateLogic = TowerKind<RocketLauncherState>;
using MultiRocketUpdateLogic = TowerKind<MultiRocketState>;
using AntiAirUpdateLogic = TowerKind<AntiAirState>;
using TeslaUpdateLogic = TowerKind<TeslaState>;
using PlasmaUpdateLogic = TowerKind<PlasmaState>;

}  // namespace towers_logic

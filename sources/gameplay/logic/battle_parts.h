#pragma once
// The logics' registries and shared state as parts of the battle, in one fixed order, so
// that every process hashes the same parts in the same order whatever it ran before.

namespace battle_logic {

// Adds (or puts back in place) every logic kind's part; called when a battle begins.
void addBattleParts();

}  // namespace battle_logic

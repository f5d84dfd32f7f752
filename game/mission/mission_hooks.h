#pragma once
// Command-line entry into a mission (--level, --weapon) and the mission's part of the run summary.
#include "engine/app/app.h"

namespace game {

void apply_mission_options(engine::App& app);
void fill_mission_summary(engine::App& app, engine::RunSummary& summary);

}  // namespace game

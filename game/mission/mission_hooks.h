#pragma once
// Command-line entry into a mission (--level, --weapon) and the mission's part of the run summary.
namespace engine {
class App;
struct RunSummary;
}  // namespace engine

namespace game {

void apply_mission_options(engine::App& app);
void fill_mission_summary(engine::App& app, engine::RunSummary& summary);

}  // namespace game

#pragma once
// The engine's own component types (cameras, renderers, colliders, UI widgets, audio sources...).
// Part of the explicit registration list every program and test runs at start-up.
namespace engine {
class Registry;
void register_engine_types(Registry& registry);
}  // namespace engine

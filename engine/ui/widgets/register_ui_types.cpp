/*
 * Adds the UI component types to the registry it is given, each under a fixed name.
 */
#include "engine/data/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/scroll_rect.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/ui_system.h"

namespace engine {

// The names are plain strings, independent of the C++ identifiers, so renaming a class leaves its
// registered name as it was.
void register_ui_types(Registry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<RectTransform>("RectTransform");
  registry.add<Text>("Text");
  registry.add<Image>("Image");
  registry.add<RawImage>("RawImage");
  registry.add<Button>("Button");
  registry.add<Slider>("Slider");
  registry.add<ScrollRect>("ScrollRect");
}

}  // namespace engine

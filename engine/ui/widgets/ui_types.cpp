/*
 * Looks up every widget type's record once, at construction, so later checks only compare
 * pointers. The widget types should be registered before a UiTypes is built, since the records are
 * not looked up again.
 */
#include "engine/ui/widgets/ui_types.h"

#include "engine/data/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/scroll_rect.h"
#include "engine/ui/widgets/slider.h"

namespace engine {

UiTypes::UiTypes(const Registry& registry)
    : canvas_(registry.find<Canvas>()),
      rect_(registry.find<RectTransform>()),
      text_(registry.find<Text>()),
      image_(registry.find<Image>()),
      raw_image_(registry.find<RawImage>()),
      button_(registry.find<Button>()),
      slider_(registry.find<Slider>()),
      scroll_(registry.find<ScrollRect>()) {}

}  // namespace engine

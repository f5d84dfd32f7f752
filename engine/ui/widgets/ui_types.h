#pragma once
// The widget types as one world's registry records them. The UI finds a widget's parts by comparing each
// component's type record with these rather than casting every component of every object each frame;
// the widget classes are final, so a record match finds exactly what a cast would.
#include <type_traits>

#include "engine/core/game_object.h"

namespace engine {

class Registry;
class TypeInfoBase;
class Canvas;
class RectTransform;
class Text;
class Image;
class RawImage;
class Button;
class Slider;
class ScrollRect;

class UiTypes {
 public:
  explicit UiTypes(const Registry& registry);

  template <class T>
  bool is(const Component& c) const {
    return &c.type() == record<T>();
  }
  // The first live T on `o`: what o.get_component<T>() finds.
  template <class T>
  T* get(const GameObject& o) const {
    const TypeInfoBase* want = record<T>();
    for (const auto& c : o.components())
      if (&c->type() == want && !c->is_destroyed()) return static_cast<T*>(c.get());
    return nullptr;
  }
  // That component when it is enabled.
  template <class T>
  T* enabled(const GameObject& o) const {
    T* c = get<T>(o);
    return c && c->enabled() ? c : nullptr;
  }

 private:
  template <class T>
  const TypeInfoBase* record() const {
    if constexpr (std::is_same_v<T, Canvas>)
      return canvas_;
    else if constexpr (std::is_same_v<T, RectTransform>)
      return rect_;
    else if constexpr (std::is_same_v<T, Text>)
      return text_;
    else if constexpr (std::is_same_v<T, Image>)
      return image_;
    else if constexpr (std::is_same_v<T, RawImage>)
      return raw_image_;
    else if constexpr (std::is_same_v<T, Button>)
      return button_;
    else if constexpr (std::is_same_v<T, Slider>)
      return slider_;
    else {
      static_assert(std::is_same_v<T, ScrollRect>, "not a widget type");
      return scroll_;
    }
  }

  const TypeInfoBase *canvas_, *rect_, *text_, *image_, *raw_image_, *button_, *slider_, *scroll_;
};

}  // namespace engine

#pragma once

#include "platform/Object.h"

namespace wob {

// Something with an opacity that fade tweens can drive: screen images, texts, sprites.
class Fadable {
 public:
  virtual ~Fadable() = default;

  virtual float Alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
  // The object whose freeing ends this Fadable (usually the component itself); fades on it
  // die with it.
  virtual const Object& FadeOwner() const = 0;
};

}  // namespace wob

#include "platform/backend/backend.h"

#include <mutex>

#include "platform/backend/headless.h"
#include "platform/window/window.h"

namespace platform {

namespace {
std::unique_ptr<DisplayBackend>& Slot() {
  static std::unique_ptr<DisplayBackend>* slot = new std::unique_ptr<DisplayBackend>();
  return *slot;
}
}  // namespace

DisplayBackend& Backend() {
  auto& s = Slot();
  if (!s) {
    s = std::make_unique<HeadlessBackend>();
    SetScreenSize(s->ScreenSize().cx, s->ScreenSize().cy);
  }
  return *s;
}

void SetBackend(std::unique_ptr<DisplayBackend> backend) {
  Slot() = std::move(backend);
  if (Slot()) SetScreenSize(Slot()->ScreenSize().cx, Slot()->ScreenSize().cy);
}

}  // namespace platform

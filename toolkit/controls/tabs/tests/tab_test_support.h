// What the tab tests share: the headless screen with the test font, icon resources 164 to 166, snapshots.
#pragma once
#include <string>

#include "platform/backend/headless.h"
#include "platform/base/color.h"
#include "platform/base/types.h"

namespace tabtest {

// Icons 164, 165 and 166: 16 x 16, a 12 x 12 square of one colour (green, blue, red) on a transparent ground.
constexpr COLORREF kIconColor164 = RGB(0, 160, 0);
constexpr COLORREF kIconColor165 = RGB(0, 0, 200);
constexpr COLORREF kIconColor166 = RGB(200, 0, 0);
void RegisterIcons();

std::string SnapshotPath(const std::string& name);
inline void Pump() { platform::headless::PumpUntilIdle(); }

}  // namespace tabtest

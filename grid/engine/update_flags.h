#pragma once
#include "platform/base/types.h"

// Update flags: the redraw word that every operation changing what the grid shows passes down to its update layer.
// Only the low three bits count; the values are those callers and undo commands have always passed.
enum GXUpdateFlags : UINT {
  kUpdateNone = 0x00,        // no redraw
  kUpdateInvalidate = 0x01,  // repaint later: invalidate what changed, no scrolling
  kUpdateNow = 0x02,         // repaint at once (UpdateWindow); a scroll shifts the pixels that stay
  kUpdateScroll = 0x04,      // shift the pixels that stay, leave the repaint to the next paint
  kUpdateScrolling = kUpdateNow | kUpdateScroll,
  kUpdateAny = kUpdateInvalidate | kUpdateNow | kUpdateScroll,
};

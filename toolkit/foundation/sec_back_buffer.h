// An off-screen surface kept from one paint to the next: allocating and clearing a new bitmap for every paint costs
// about as much as filling the window once more.
#pragma once
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

namespace zorvik::foundation {

class SECBackBuffer {
public:
  SECBackBuffer() = default;
  ~SECBackBuffer();
  SECBackBuffer(const SECBackBuffer&) = delete;
  SECBackBuffer& operator=(const SECBackBuffer&) = delete;

  // A DC drawing into the buffer in pTarget's coordinates at rect (null when no surface could be made). The pixels
  // are what the last paint left: the caller paints every pixel of rect.
  CDC* Begin(CDC* pTarget, const RECT& rect);
  // Copies rect to the target once and leaves the DC as Begin found it.
  void End();

private:
  CBitmap m_bitmap;
  CDC m_dc;
  // The DC's first bitmap, by handle: the object SelectObject returns may be a temporary that does not outlive the
  // message.
  HGDIOBJ m_hOldBitmap = nullptr;
  CSize m_size{0, 0};
  CDC* m_pTarget = nullptr;
  CRect m_rect;
  int m_nSaved = 0;
};

}  // namespace zorvik::foundation

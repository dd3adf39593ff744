// Off-screen drawing: a memory context over a rectangle of a target context whose picture reaches the target in one
// copy when the object goes away.
#pragma once
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

namespace zorvik::foundation {

class SECMemDC : public CDC {
public:
  // pTarget must not be null (CResourceException); rect in the target's logical coordinates. The memory context
  // takes the target's mapping (mode, origins, extents) with the rectangle's corner moved to its bitmap's origin,
  // so drawing in the target's coordinates lands in the bitmap.
  SECMemDC(CDC* pTarget, const RECT& rect);
  SECMemDC(CDC* pTarget, int left, int top, int right, int bottom);
  ~SECMemDC() override;  // copies the picture to the target at the rectangle

  SECMemDC(const SECMemDC&) = delete;
  SECMemDC& operator=(const SECMemDC&) = delete;

  const CRect& GetRect() const { return m_rect; }

private:
  void Init(CDC* pTarget, const RECT& rect);
  CDC* m_pTarget = nullptr;
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap = nullptr;  // by handle: the object SelectObject returns may be a temporary
  CRect m_rect;
  CPoint m_ptViewportOrg;
  CPoint m_ptWindowOrg;
  CSize m_szViewportExt;
  CSize m_szWindowExt;
  CRect m_rcDevice;  // the rectangle in the target's device pixels: the bitmap's place
};

}  // namespace zorvik::foundation

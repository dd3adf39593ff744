// Off-screen drawing: a memory context over a rectangle of a target context whose picture reaches the target in one
// copy when the object goes away.
#pragma once
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

namespace zorvik::foundation {

class SECMemDC : public CDC {
public:
  // pTarget must not be null (CResourceException); rect in the target's logical coordinates.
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
  CBitmap* m_pOldBitmap = nullptr;
  CRect m_rect;
};

}  // namespace zorvik::foundation

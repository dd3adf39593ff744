#include "toolkit/foundation/sec_mem_dc.h"

#include "platform/object/exceptions.h"

namespace zorvik::foundation {

SECMemDC::SECMemDC(CDC* pTarget, const RECT& rect) { Init(pTarget, rect); }

SECMemDC::SECMemDC(CDC* pTarget, int left, int top, int right, int bottom) {
  Init(pTarget, RECT{left, top, right, bottom});
}

void SECMemDC::Init(CDC* pTarget, const RECT& rect) {
  if (pTarget == nullptr || pTarget->GetSafeHdc() == nullptr) AfxThrowResourceException();
  m_pTarget = pTarget;
  m_rect = rect;
  m_rect.NormalizeRect();
  CreateCompatibleDC(pTarget);
  m_bitmap.CreateCompatibleBitmap(pTarget, std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
  m_pOldBitmap = SelectObject(&m_bitmap);
  // Drawing uses the target's coordinates: the rectangle's corner maps to the bitmap's origin.
  SetWindowOrg(m_rect.left, m_rect.top);
  if (CFont* font = pTarget->GetCurrentFont()) SelectObject(font);
}

SECMemDC::~SECMemDC() {
  if (m_pTarget != nullptr) {
    SetWindowOrg(0, 0);
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    SelectObject(m_pOldBitmap);
  }
}

}  // namespace zorvik::foundation

/*
 * Builds a memory context over a bitmap the size of a logical rectangle's device area and gives it
 * the target's mapping, shifted to that area. Both constructors go through Init, which throws a
 * resource exception when the target, the context or the bitmap is not to be had. The destructor
 * uses the stored target pointer for the copy, so the target must outlive the object.
 */
#include "toolkit/foundation/sec_mem_dc.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/object/exceptions.h"

namespace zorvik::foundation {

SECMemDC::SECMemDC(CDC* pTarget, const RECT& rect) { Init(pTarget, rect); }

SECMemDC::SECMemDC(CDC* pTarget, int left, int top, int right, int bottom) {
  Init(pTarget, RECT{left, top, right, bottom});
}

void SECMemDC::Init(CDC* pTarget, const RECT& rect) {
  if (pTarget == nullptr || pTarget->GetSafeHdc() == nullptr) AfxThrowResourceException();
  m_rect = rect;
  m_rect.NormalizeRect();
  m_ptViewportOrg = pTarget->GetViewportOrg();
  m_ptWindowOrg = pTarget->GetWindowOrg();
  m_szViewportExt = pTarget->GetViewportExt();
  m_szWindowExt = pTarget->GetWindowExt();
  m_rcDevice = m_rect;
  pTarget->LPtoDP(&m_rcDevice);
  // LPtoDP can swap the edges when an axis is mirrored, and the sizes taken from this rectangle
  // must not be negative.
  m_rcDevice.NormalizeRect();
  if (!CreateCompatibleDC(pTarget)) AfxThrowResourceException();
  // An empty rectangle still gets a 1 x 1 bitmap, so Init succeeds for it; the final copy uses the
  // true size and moves nothing.
  if (!m_bitmap.CreateCompatibleBitmap(pTarget, std::max(1, m_rcDevice.Width()), std::max(1, m_rcDevice.Height()))) {
    DeleteDC();
    AfxThrowResourceException();
  }
  m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
  m_pTarget = pTarget;
  SetMapMode(pTarget->GetMapMode());
  // Extents follow the mode because SetMapMode can reset them, and the window extent comes first
  // because an isotropic mode fits the viewport to it.
  SetWindowExt(m_szWindowExt);
  SetViewportExt(m_szViewportExt);
  SetWindowOrg(m_ptWindowOrg);
  // The same mapping, shifted so that the rectangle's corner is the bitmap's origin.
  SetViewportOrg(m_ptViewportOrg.x - m_rcDevice.left, m_ptViewportOrg.y - m_rcDevice.top);
  if (CFont* font = pTarget->GetCurrentFont()) SelectObject(font);
}

SECMemDC::~SECMemDC() {
  if (m_pTarget == nullptr) return;
  // The copy goes pixel for pixel, whatever either context's mapping.
  int saved = m_pTarget->SaveDC();
  m_pTarget->SetMapMode(MM_TEXT);
  m_pTarget->SetViewportOrg(0, 0);
  m_pTarget->SetWindowOrg(0, 0);
  SetMapMode(MM_TEXT);
  SetViewportOrg(0, 0);
  SetWindowOrg(0, 0);
  m_pTarget->BitBlt(m_rcDevice.left, m_rcDevice.top, m_rcDevice.Width(), m_rcDevice.Height(), this, 0, 0, SRCCOPY);
  m_pTarget->RestoreDC(saved);
  ::SelectObject(m_hDC, m_hOldBitmap);
  m_bitmap.DeleteObject();
  DeleteDC();
}

}  // namespace zorvik::foundation

/*
 * Draws a paint off screen and copies it to the target in one blit. Begin hands out a memory DC
 * over a bitmap kept between paints, and End copies the rectangle Begin recorded. End returns at
 * once when no Begin is pending.
 */
#include "toolkit/foundation/sec_back_buffer.h"

#include <algorithm>

namespace zorvik::foundation {

SECBackBuffer::~SECBackBuffer() {
  if (m_hOldBitmap != nullptr && m_dc.GetSafeHdc() != nullptr) ::SelectObject(m_dc.GetSafeHdc(), m_hOldBitmap);
}

CDC* SECBackBuffer::Begin(CDC* pTarget, const RECT& rect) {
  if (pTarget == nullptr || pTarget->GetSafeHdc() == nullptr) return nullptr;
  CRect rc(rect);
  rc.NormalizeRect();
  const int cx = std::max(1, rc.Width()), cy = std::max(1, rc.Height());
  if (m_dc.GetSafeHdc() == nullptr && !m_dc.CreateCompatibleDC(pTarget)) return nullptr;
  if (cx > m_size.cx || cy > m_size.cy) {  // grows only: a smaller paint uses the corner of the present one
    // GDI can't delete a bitmap that is still selected into a DC, so the first one goes back in.
    if (m_hOldBitmap != nullptr) ::SelectObject(m_dc.GetSafeHdc(), m_hOldBitmap);
    m_hOldBitmap = nullptr;
    m_bitmap.DeleteObject();
    // Each side keeps its maximum: a 200x50 buffer asked for 100x80 becomes 200x80.
    CSize size(std::max<int>(cx, m_size.cx), std::max<int>(cy, m_size.cy));
    if (!m_bitmap.CreateCompatibleBitmap(pTarget, size.cx, size.cy)) {
      m_size = CSize(0, 0);
      return nullptr;
    }
    CBitmap* old = m_dc.SelectObject(&m_bitmap);
    m_hOldBitmap = old != nullptr ? old->GetSafeHandle() : nullptr;
    m_size = size;
  }
  m_nSaved = m_dc.SaveDC();
  m_dc.SetWindowOrg(rc.left, rc.top);
  if (CFont* font = pTarget->GetCurrentFont()) m_dc.SelectObject(font);
  m_pTarget = pTarget;
  m_rect = rc;
  return &m_dc;
}

void SECBackBuffer::End() {
  if (m_pTarget == nullptr) return;
  // Undoes the font and the shifted origin, so source (0, 0) below is the bitmap's corner.
  m_dc.RestoreDC(m_nSaved);
  m_dc.SetWindowOrg(0, 0);
  m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_dc, 0, 0, SRCCOPY);
  m_pTarget = nullptr;
}

}  // namespace zorvik::foundation

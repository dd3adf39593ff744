/*
 * Ties device contexts to object lifetime: constructors obtain one for a window and attach it,
 * destructors detach it and give it back.
 */
#include "platform/framework/core/window_dc.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(platform::SafeHwnd(pWnd)) {
  HDC dc = ::BeginPaint(m_hWnd, &m_ps);
  if (dc) Attach(dc);
}

CPaintDC::~CPaintDC() {
  // Detached first, so the CDC base no longer holds the handle when EndPaint releases it.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

namespace {
void Release(CDC& dc, HWND hWnd) {
  if (HDC h = dc.Detach()) ::ReleaseDC(hWnd, h);
}
}  // namespace

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(platform::SafeHwnd(pWnd)) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { Release(*this, m_hWnd); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(platform::SafeHwnd(pWnd)) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { Release(*this, m_hWnd); }

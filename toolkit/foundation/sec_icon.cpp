#include "toolkit/foundation/sec_icon.h"

#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(SECIcon, CObject)

BOOL SECIcon::Draw(CDC* pDC, int x, int y, int width, int height, CBrush* pBrush) {
  if (pDC == nullptr || m_hIcon == nullptr) return FALSE;
  return DrawIconEx(pDC->GetSafeHdc(), x, y, m_hIcon, width, height, 0, pBrush ? (HBRUSH)pBrush->GetSafeHandle() : nullptr,
                    DI_NORMAL);
}

int SecGetGradientStyleFlag() { return 0; }

void SecDoNothingOneArg(void*) {}

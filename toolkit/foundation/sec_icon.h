// The toolkit's icon wrapper, its look switch and its empty default hook.
#pragma once
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/object/object.h"

class SECIcon : public CObject {
  DECLARE_DYNAMIC(SECIcon)
public:
  SECIcon() = default;
  ~SECIcon() override = default;  // the icon belongs to whoever loaded it

  // DrawIconEx at (x, y) in width x height, flicker-free through the brush when one is given.
  virtual BOOL Draw(CDC* pDC, int x, int y, int width, int height, CBrush* pBrush = nullptr);

  HICON m_hIcon = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// Alternative (gradient) looks: off in this program.
int SecGetGradientStyleFlag();

// Default of one-argument hooks: does nothing.
void SecDoNothingOneArg(void* pArg);

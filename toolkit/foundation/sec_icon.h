// The toolkit's icon wrapper, its look switches and its empty default hook.
#pragma once
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/object/object.h"

class SECIcon : public CObject {
  DECLARE_DYNAMIC(SECIcon)
public:
  SECIcon() = default;
  ~SECIcon() override = default;  // the icon belongs to whoever loaded it

  // An icon resource of the resource module at the size asked; FALSE without a module or such an icon.
  virtual BOOL LoadIcon(UINT nIDResource, int width, int height);
  virtual BOOL LoadIcon(LPCTSTR lpszResourceName, int width, int height);
  // DrawIconEx at (x, y) in width x height, flicker-free through the brush when one is given.
  virtual BOOL Draw(CDC* pDC, int x, int y, int width, int height, CBrush* pBrush = nullptr);
  // The same at the icon's own size.
  virtual BOOL Draw(CDC* pDC, int x, int y, CBrush* pBrush = nullptr);

  // Takes the handle; its size is twice its hot spot (an icon's hot spot is its centre).
  void SetIcon(HICON hIcon);

  HICON m_hIcon = nullptr;
  int m_nWidth = -1;
  int m_nHeight = -1;
};

// The toolkit-wide switches for the alternative and gradient looks: both off in this program, so every drawing
// routine takes its classic path.
int SecGetAltLookFlag();
int SecGetGradientStyleFlag();

// Default of one-argument hooks: does nothing.
void SecDoNothingOneArg(void* pArg);

// What the list engine knows of one cell while it measures or draws it.
#pragma once
#include "platform/controls/common/list_view.h"
#include "platform/gdi/cdc.h"
#include "toolkit/controls/list/list_records.h"

struct SECListExState {
  UINT mask;
  UINT state;
  UINT stateMask;
};

class SECListPaintContext {
public:
  explicit SECListPaintContext(CDC* pDC) : pdc(pDC) {}
  virtual ~SECListPaintContext() = default;

  LVITEM lvi{};
  SECListExState lvix{};
  CDC* pdc = nullptr;
  CRect rect;
  int iCol = 0;
  UINT viewMode = 0;
  UINT m_nImagesOff = 0;
  CFont* pFont = nullptr;
  SECListItem* pItem = nullptr;
  SECListSubItem* pSubItem = nullptr;
  SECListColumn* pCol = nullptr;
  COLORREF rgbText = 0;
  COLORREF rgbTextBk = 0;
  COLORREF rgbBk = 0;   // around the images
  COLORREF rgbRow = 0;  // also the image lists' background
  COLORREF rgbAreaFill = CLR_NONE;  // the colour the paint already filled the rows' area with, if it did
};

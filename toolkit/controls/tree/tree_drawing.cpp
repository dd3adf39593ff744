// The tree layer's column 0: item fields from the node, the bold font, layout of indent, state image, icon and label,
// dotted lines, expand buttons, the label and the drag image of an item.
#include <algorithm>
#include <cstring>

#include "platform/base/screen_scale.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/theme/theme_library.h"
#include "toolkit/controls/tree/tree_view.h"

namespace {

// Only wrapped labels honour this marker: MeasureLabel and DrawItem cut the text at its first
// occurrence, keep the part before it on one line and wrap the part after it in the room to its
// right. The marker itself is neither measured nor drawn there. One-line labels do not look for it
// and would show it as plain text.
constexpr char kSplitMarker[] = "\\{HI}";
constexpr int kMaxLabelChars = 259;

// Made once for the program and kept to its end.
CPen& TextPen() {
  static CPen* pen = new CPen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  return *pen;
}
CPen& ShadowPen() {
  static CPen* pen = new CPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  return *pen;
}

// The first line of a label, at most 259 characters (never cut inside a UTF-8 character).
CString FirstLine(LPCTSTR psz) {
  CString text(psz ? psz : "");
  int nl = text.FindOneOf("\r\n");
  if (nl >= 0) text = text.Left(nl);
  if (text.GetLength() > kMaxLabelChars) {
    // text[n] is the first byte to be dropped; while it is a UTF-8 continuation byte the cut would
    // split a character, so it moves back to the lead byte. With a three-byte character at bytes
    // 258 to 260, n goes from 259 to 258 and the whole character is left out.
    int n = kMaxLabelChars;
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
    text = text.Left(n);
  }
  return text;
}

// A missing list, a list without a handle or an index the list does not know gives 0 x 0, which
// the layout code takes as "no picture, no room needed".
CSize ImageSize(CImageList* pList, int nImage) {
  IMAGEINFO info{};
  if (!pList || !pList->GetSafeHandle() || !pList->GetImageInfo(nImage, &info)) return CSize(0, 0);
  return CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
}

}  // namespace

// The extra step that makes room for lines and buttons left of the top level. It is 0 unless lines
// at the root are asked for together with lines or buttons, and every horizontal position in this
// layer must add it in the same way.
int SECTreeBaseV::RootIndent() const {
  return (HasTreeStyle(TVS_LINESATROOT) && (m_dwTreeStyle & (TVS_HASLINES | TVS_HASBUTTONS))) ? m_nIndent : 0;
}

// ---- item preparation and measuring ---------------------------------------------------------------------------------

BOOL SECTreeBaseV::PrepareItemPaint(SECListPaintContext* pCtx) {
  // Only column 0 is built from the node; other columns stay with the list core. The cast below is
  // unchecked, so column 0 must come with a SECTreePaintContext. On FALSE the context is only
  // partly filled and must not be laid out or drawn.
  if (pCtx->lvi.iSubItem != 0) return SECListCore::PrepareItemPaint(pCtx);
  auto* tc = static_cast<SECTreePaintContext*>(pCtx);
  _Node* node = NodeOfRow(pCtx->lvi.iItem);
  if (!node) return FALSE;
  tc->pNode = node;
  tc->tvi = node->m_item.ToItem(HandleOf(node));
  tc->tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE | TVIF_SELECTEDIMAGE;
  tc->tvi.hItem = HandleOf(node);
  tc->tvi.stateMask = 0xFFFF;
  // The text is fetched into the view's one shared buffer, emptied first so that nothing is left
  // from the row before. The context keeps a pointer, not a copy, so the text has to be used
  // before the buffer is filled again.
  tc->tvi.pszText = m_pszTextBuf;
  tc->tvi.cchTextMax = 2048;
  m_pszTextBuf[0] = '\0';
  if (!GetItem(&tc->tvi, TRUE, TRUE)) return FALSE;
  if (tc->tvi.pszText == LPSTR_TEXTCALLBACK) tc->tvi.pszText = nullptr;
  pCtx->viewMode = LVS_REPORT;
  LVITEM& lvi = pCtx->lvi;
  lvi.mask = LVIF_STATE;
  lvi.stateMask = LVIS_FOCUSED;
  lvi.state = 0;
  if (!SECListCore::GetItem(&lvi, FALSE, FALSE)) return FALSE;
  UINT st = tc->tvi.state & 0xF00E;
  if (st & TVIS_OVERLAYMASK) st |= TVIS_OVERLAYMASK;
  // The state has two sources: the focus bit belongs to the list row, the other bits to the tree
  // item. The list is therefore asked for focus alone above, and its answer is masked again here.
  lvi.state = (lvi.state & LVIS_FOCUSED) | st;
  lvi.mask = LVIF_TEXT | LVIF_STATE | LVIF_IMAGE;
  lvi.pszText = tc->tvi.pszText;
  lvi.iImage = tc->tvi.iImage;
  pCtx->lvix = SECListExState{1, 0, 0x300};
  pCtx->lvix.state = GetTreeItemExState(HandleOf(node), 0x300);
  tc->tvix = pCtx->lvix;
  SetContextBkColor(pCtx);
  SetContextColors(pCtx);
  GetItemFont(pCtx);
  SetContextRowColor(pCtx);
  return TRUE;
}

// The list core picks the font first; a bold item in column 0 then gets a bold twin of it. The
// twin is static, so one font object serves all tree views, and it is rebuilt whenever the font
// asked for differs from the one it was made from.
void SECTreeBaseV::GetItemFont(SECListPaintContext* pCtx) {
  SECListCore::GetItemFont(pCtx);
  auto* tc = dynamic_cast<SECTreePaintContext*>(pCtx);
  if (pCtx->lvi.iSubItem != 0 || !tc || !tc->pNode || !(tc->tvi.state & TVIS_BOLD) || !pCtx->pFont) return;
  static CFont* bold = new CFont;
  static LOGFONT made{};
  LOGFONT lf{};
  if (!pCtx->pFont->GetLogFont(&lf)) return;
  lf.lfWeight = FW_BOLD;
  if (!bold->GetSafeHandle() || std::memcmp(&lf, &made, sizeof lf) != 0) {
    bold->DeleteObject();
    if (!bold->CreateFontIndirect(&lf)) return;  // the view's font stays
    // Recorded only after the font was made. After a failure the handle is empty, so the next bold
    // item tries again instead of trusting the old description.
    made = lf;
  }
  pCtx->pFont = bold;
}

// The caller must have selected the label's font into pDC. On entry rect gives the left edge, the
// top and, for wrapped labels, the right limit; on return it bounds the text. Both ways add 2
// pixels to the text height, but a wrapped label gets them at the bottom and a one-line label gets
// one above and one below.
void SECTreeBaseV::MeasureLabel(CDC* pDC, CString& strText, CRect& rect) {
  if (IsLabelWrap()) {
    int at = strText.Find(kSplitMarker);
    m_label.bSplit = at >= 0;
    CRect rc(rect.left, rect.top, std::max<LONG>(rect.left + 1, rect.right), rect.top);
    if (!m_label.bSplit) {
      pDC->DrawText(strText, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    } else {
      m_label.strFirst = strText.Left(at);
      m_label.strSecond = strText.Mid(at + (int)std::strlen(kSplitMarker));
      CSize first = pDC->GetTextExtent(m_label.strFirst);
      m_label.cxFirst = first.cx;
      // The second part wraps in a column of its own beside the first. With left 40, right 235 and
      // a first part 50 wide, it is measured between 90 and 235, and its further lines start at 90
      // too. The limit stays at least 1 pixel wide when the first part already fills the room.
      CRect second(rect.left + first.cx, rect.top, std::max<LONG>(rect.left + first.cx + 1, rect.right), rect.top);
      pDC->DrawText(m_label.strSecond, &second, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
      // A short or empty second part must not make the label narrower than the first part, and the
      // taller of the two sets the height.
      rc.right = std::max(second.right, rect.left + first.cx);
      rc.bottom = rect.top + std::max<LONG>(first.cy, second.Height());
    }
    rect.right = rc.right;
    rect.bottom = rc.bottom + 2;
    return;
  }
  CString line = FirstLine(strText);
  if (line.Find('\t') < 0 && pDC->GetMapMode() == MM_TEXT && pDC->GetTextCharacterExtra() == 0) {
    // Without tabs both measures below give the line's own extent: one is enough.
    CSize size = pDC->GetTextExtent(line);
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    rect.top -= 1;
    rect.bottom += 1;
    return;
  }
  CRect rc(0, 0, 0, 0);
  pDC->DrawText(line, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  CSize tabbed = pDC->GetTabbedTextExtent(line, line.GetLength(), 0, nullptr);
  rect.right = rect.left + std::max<LONG>(rc.Width(), tabbed.cx);
  rect.bottom = rect.top + std::max<LONG>(rc.Height(), tabbed.cy);
  rect.top -= 1;
  rect.bottom += 1;
}

// Returns a one-byte stamp for the font in a slot, 0 for normal and 1 for bold; result 0 means
// there is no usable font. Nodes keep their label size with the stamp it was measured under, so a
// font change outdates all sizes without visiting a node. If normal holds 5 and bold 6, a new
// normal font gets 7 and the next bold one 8, and sizes stamped 5 or 6 no longer match.
BYTE SECTreeBaseV::LabelFontGeneration(CFont* pFont, int nSlot) {
  LOGFONT lf{};
  if (!pFont || !pFont->GetLogFont(&lf)) return 0;
  if (m_bLabelFontGen[nSlot] != 0 && std::memcmp(&lf, &m_lfLabel[nSlot], sizeof lf) == 0) return m_bLabelFontGen[nSlot];
  m_lfLabel[nSlot] = lf;
  // KnownNodeRight reads the bold stamp without looking at the font, so an old stamp would let it
  // use widths of the former bold font. With 0 it gives up until a layout has measured with the
  // new one.
  if (nSlot == 0) m_bLabelFontGen[1] = 0;  // the bold font follows the normal one
  if (++m_bLabelGen == 0) {  // wrapped: an old generation could come back, so forget every kept size
    ForEachNode([](_Node* n) { n->ForgetLabelSize(); });
    // The count goes from 255 back to 0, which is reserved for "no font", so it restarts at 1.
    // Clearing both slots makes the other font ask for a new stamp as well.
    m_bLabelFontGen[0] = m_bLabelFontGen[1] = 0;
    m_bLabelGen = 1;
  }
  m_bLabelFontGen[nSlot] = m_bLabelGen;
  return m_bLabelGen;
}

// Measures a label outside painting and keeps the size on the node. Without a list window, and for
// wrapped, owner-supplied or bold labels, it leaves the node as it was, so callers must check
// HasLabelSize afterwards. Bold labels get their size in LayoutItem, where the bold font is at
// hand.
void SECTreeBaseV::MeasureNodeLabel(_Node* pNode) {
  LPCSTR own = pNode->m_item.pszText;
  if (!GetListWnd() || IsLabelWrap() || own == LPSTR_TEXTCALLBACK || (pNode->m_item.state & TVIS_BOLD)) return;
  CFont* pFont = GetListFont();
  BYTE gen = LabelFontGeneration(pFont, 0);
  if (gen == 0) return;
  if (!m_pMeasureDC) {
    CClientDC window(m_pHost);
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(&window)) return;
    m_pMeasureDC = std::move(dc);
  }
  // The memory DC lives on with the view, so the font is selected only for this measurement and
  // the former one put back below; otherwise the DC would hold on to a font the list may replace.
  CFont* pOld = m_pMeasureDC->SelectObject(pFont);
  CString text(own ? own : "");
  CRect label(0, 0, 10000, 0);
  MeasureLabel(m_pMeasureDC.get(), text, label);
  if (pOld) m_pMeasureDC->SelectObject(pOld);
  pNode->KeepLabelSize(label.Width(), std::max(0, label.Height() - 2), gen);
}

// Must run before a series of KnownNodeRight calls. That method compares neither the current font
// nor the current image lists with what it has kept, so the normal font's stamp is renewed here
// and the image sizes are marked for reading again.
void SECTreeBaseV::BeginKnownLabels() {
  LabelFontGeneration(GetListFont(), 0);
  m_bKnownImagesRead = FALSE;
}

void SECTreeBaseV::ReadKnownImages() {
  m_bKnownImagesRead = TRUE;
  for (int slot = 0; slot < 2; ++slot) {
    KnownImages& k = m_knownImages[slot];
    k.pList = GetImageList(slot == 0 ? TVSIL_NORMAL : TVSIL_STATE);
    const int count = k.pList && k.pList->GetSafeHandle() ? k.pList->GetImageCount() : 0;
    // -1 marks a size not asked for yet; KnownImageSize fills it at first use. A missing or empty
    // list leaves no entries, so every index into it measures 0 x 0.
    k.sizes.assign((size_t)std::max(0, count), CSize(-1, -1));
  }
}

CSize SECTreeBaseV::KnownImageSize(int nSlot, int nImage) {
  KnownImages& k = m_knownImages[nSlot];
  if (nImage < 0 || nImage >= (int)k.sizes.size()) return CSize(0, 0);
  CSize& size = k.sizes[(size_t)nImage];
  // A failed query stores 0 x 0, which is no longer negative, so it is not repeated for each node
  // with that image.
  if (size.cx < 0) size = ImageSize(k.pList, nImage);
  return size;
}

// LayoutItem's label position with the size kept on the node; -1 where the layout could differ (the owner's
// texts or images, two columns, wrapped labels, images of different sizes).
int SECTreeBaseV::KnownLabelRight(SECListItem* pItem) { return KnownNodeRight(reinterpret_cast<_Node*>(pItem->lParam)); }

// Returns the label's right edge, -1 when only a real layout can tell, or kLabelLater when this
// pass may shape no more labels. It repeats LayoutItem's arithmetic, so a change to one needs the
// same change in the other. At level 3 with indent and root indent 19, no state image, a 16-pixel
// icon and a 50-pixel label: x is 57, the icon ends at 73, the label starts at 79 and ends at 129.
int SECTreeBaseV::KnownNodeRight(_Node* node) {
  if (!node || GetColumnCount() >= 2 || IsLabelWrap()) return -1;
  const SECTreeItemFields& it = node->m_item;
  const int slot = (it.state & TVIS_BOLD) ? 1 : 0;
  if (it.pszText == LPSTR_TEXTCALLBACK) return -1;
  if (slot == 0 && !node->HasLabelSize(m_bLabelFontGen[0])) {
    // First asked now: measured once, within the share of labels the content-width pass may shape.
    if (!TakeLabelShape()) return kLabelLater;
    MeasureNodeLabel(node);
  }
  BYTE gen = m_bLabelFontGen[slot];
  // Still without a valid size when the measuring above refused or failed, or when a bold label
  // has not been laid out with the current bold font.
  if (gen == 0 || !node->HasLabelSize(gen)) return -1;
  if (it.iImage == I_IMAGECALLBACK || it.iSelectedImage == I_IMAGECALLBACK) return -1;
  if (!m_bKnownImagesRead) ReadKnownImages();
  // Without a skipped level the raw links give the level, with no walk to the top per step.
  const int level = m_pRoot && m_pRoot->GetSkippedLevel() == 0 ? node->GetDepth() : node->GetLevel();
  int x = (level - 1) * m_nIndent + RootIndent();
  // The state image index sits in bits 12 to 15 of the state, so 0x2000 means image 2; index 0
  // means no state image.
  int si = (int)((it.state & TVIS_STATEIMAGEMASK) >> 12);
  CRect state(x, 0, x, 0);
  if (CSize sz = si != 0 ? KnownImageSize(1, si) : CSize(0, 0); sz.cx > 0) state.SetRect(x, 0, x + sz.cx, sz.cy);
  CRect icon(state.right, 0, state.right, 0);
  if (const int count = (int)m_knownImages[0].sizes.size(); count > 0) {
    auto size = [&](int img) {
      if (img == SEC_TREE_NO_IMAGE) return CSize(0, 0);
      return KnownImageSize(0, (img < 0 || img >= count) ? 0 : img);
    };
    // As in LayoutItem, SEC_TREE_NO_IMAGE takes no room and an index outside the list falls back
    // to image 0: in a list of 3, index 7 is measured as image 0.
    CSize normal = size(it.iImage);
    if (normal != size(it.iSelectedImage)) return -1;  // the selection would move the label
    if (it.iImage != SEC_TREE_NO_IMAGE) icon.SetRect(state.right, 0, state.right + normal.cx, normal.cy);
  }
  int labelLeft = (!icon.IsRectEmpty() ? icon.right : !state.IsRectEmpty() ? state.right : x) + 6;
  return labelLeft + node->LabelWidth();
}

// Needs a context filled by PrepareItemPaint. It sets state image, icon and label side by side and
// stores their rectangles on the row, relative to the cell, where DrawItem, DrawLines and
// GetButtonRect read them. cy comes in as the least height and goes out as the row's height.
void SECTreeBaseV::LayoutItem(SECListPaintContext* pCtx, UINT& cy) {
  if (pCtx->lvi.iSubItem != 0) return SECListCore::LayoutItem(pCtx, cy);
  auto* tc = static_cast<SECTreePaintContext*>(pCtx);
  SECListItem* row = pCtx->pItem;
  if (!tc->pNode || !row) return;
  int level = tc->pNode->GetLevel();
  int x = (level - 1) * m_nIndent + RootIndent();
  CImageList* pState = GetImageList(TVSIL_STATE);
  CImageList* pNormal = GetImageList(TVSIL_NORMAL);
  CRect state(x, 0, x, 0), icon;
  int si = (int)((tc->tvi.state & TVIS_STATEIMAGEMASK) >> 12);
  if (CSize sz = ImageSize(pState, si); pState && si != 0 && sz.cx > 0) state.SetRect(x, 0, x + sz.cx, sz.cy);
  icon.SetRect(state.right, 0, state.right, 0);
  // The icon follows the selection, so with images of unequal width the label moves when the item
  // is selected. This is the case KnownNodeRight declines to answer.
  int img = (tc->tvi.state & TVIS_SELECTED) ? tc->tvi.iSelectedImage : tc->tvi.iImage;
  if (pNormal && pNormal->GetSafeHandle() && img != SEC_TREE_NO_IMAGE && pNormal->GetImageCount() > 0) {
    if (img < 0 || img >= pNormal->GetImageCount()) img = 0;
    CSize sz = ImageSize(pNormal, img);
    icon.SetRect(state.right, 0, state.right + sz.cx, sz.cy);
  }
  int labelLeft = (!icon.IsRectEmpty() ? icon.right : !state.IsRectEmpty() ? state.right : x) + 6;
  int limit;
  if (GetColumnCount() >= 2) {
    limit = GetColumnWidth(0) - 5;
  } else if (IsLabelWrap()) {
    CRect client;
    GetClientRect(&client);
    limit = client.Width() - 5;
  } else {
    limit = 10000;
  }
  // The limit binds wrapped labels only, since for one line MeasureLabel replaces the right edge
  // by the text's own. At least 1 pixel is left when the indent and pictures reach past the
  // column's end.
  CRect label(labelLeft, 0, std::max(labelLeft + 1, limit), 0);
  // A one-line label shown as the node stores it keeps its size with the node: measured once, not per layout.
  _Node* node = tc->pNode;
  LPCSTR own = node->m_item.pszText;
  // The size may be kept only if the text shown equals the text stored, with null counting as
  // empty. Text supplied by the owner can change from one call to the next without the node
  // knowing.
  bool cacheable = !IsLabelWrap() && own != LPSTR_TEXTCALLBACK &&
                   std::strcmp(tc->tvi.pszText ? tc->tvi.pszText : "", own ? own : "") == 0;
  BYTE gen = cacheable ? LabelFontGeneration(pCtx->pFont, (tc->tvi.state & TVIS_BOLD) ? 1 : 0) : 0;
  if (gen != 0 && node->HasLabelSize(gen)) {
    // Rebuilds the rectangle MeasureLabel would give. A 13-pixel text is measured as -1 to 14,
    // kept as 15 - 2 = 13, and comes back as -1 to 14.
    label.SetRect(labelLeft, -1, labelLeft + node->LabelWidth(), node->LabelHeight() + 1);
  } else {
    CFont* pOld = pCtx->pFont ? pCtx->pdc->SelectObject(pCtx->pFont) : nullptr;
    CString text(tc->tvi.pszText ? tc->tvi.pszText : "");
    MeasureLabel(pCtx->pdc, text, label);
    if (pOld) pCtx->pdc->SelectObject(pOld);
    if (gen != 0) {
      node->KeepLabelSize(label.Width(), std::max(0, label.Height() - 2), gen);
    }
  }
  // The tallest part or the incoming cy decides, rounded up to an even number. An icon of 16 and a
  // label of 19 give a row of 20.
  int h = std::max({(int)state.Height(), (int)icon.Height(), (int)label.Height(), (int)cy});
  h = (h + 1) & ~1;
  // Everything sits in the middle of the row, so hit tests match what is drawn.
  state.OffsetRect(0, (h - state.Height()) / 2 - state.top);
  icon.OffsetRect(0, (h - icon.Height()) / 2 - icon.top);
  // Subtracting the top cancels the -1 a one-line label starts at: for a height of 19 in a row of
  // 20 the offset is 0 + 1, so the label begins at 0.
  label.OffsetRect(0, (h - label.Height()) / 2 - label.top);
  row->m_rcExtra = state;
  row->m_rcIcon = icon;
  row->m_rcText = label;
  cy = (UINT)h;
}

// ---- drawing --------------------------------------------------------------------------------------------------------

void SECTreeBaseV::DrawItem(SECListPaintContext* pCtx) {
  // Draws from the rectangles LayoutItem left on the row, so the row must have been laid out with
  // the same state. The order matters, as later parts paint over earlier ones: row colour,
  // pictures, lines, button, then the label's background and text.
  if (pCtx->lvi.iSubItem != 0) return SECListCore::DrawItem(pCtx);
  auto* tc = static_cast<SECTreePaintContext*>(pCtx);
  SECListItem* row = pCtx->pItem;
  if (!tc->pNode || !row) return;
  CDC* pDC = pCtx->pdc;
  const CRect cell = pCtx->rect;
  bool editing = pCtx->lvi.iItem == m_nEditItem;
  bool selected = (tc->tvi.state & TVIS_SELECTED) != 0;
  bool focus = GetListWnd() && ::GetFocus() == GetListWnd();
  // A row of the area's colour on an area the paint just filled needs no fill of its own.
  if (pCtx->rgbBk != pCtx->rgbAreaFill) pDC->FillSolidRect(cell, pCtx->rgbBk);

  if (pCtx->m_nImagesOff == 0) {
    CImageList* pState = GetImageList(TVSIL_STATE);
    int si = (int)((tc->tvi.state & TVIS_STATEIMAGEMASK) >> 12);
    if (pState && si != 0 && !row->m_rcExtra.IsRectEmpty()) {
      // Rows of different colours share the image list, so its background is set before each draw;
      // a colour left by another row would show around the picture.
      pState->SetBkColor(pCtx->rgbRow);
      pState->Draw(pDC, si, cell.TopLeft() + row->m_rcExtra.TopLeft(), ILD_NORMAL);
    }
    CImageList* pNormal = GetImageList(TVSIL_NORMAL);
    int img = selected ? tc->tvi.iSelectedImage : tc->tvi.iImage;
    if (pNormal && img != SEC_TREE_NO_IMAGE && !row->m_rcIcon.IsRectEmpty()) {
      if (img < 0 || img >= pNormal->GetImageCount()) img = 0;
      // Tree state and image list draw styles keep the overlay index in the same bits, so it
      // passes over without a shift.
      UINT style = ILD_NORMAL | (tc->tvi.state & TVIS_OVERLAYMASK);
      if (HasListStyleEx(0x10000000) && ((selected && focus) || pCtx->lvi.iItem == m_nDropHilite)) style |= ILD_BLEND50;
      int top = cell.top + (cell.Height() - row->m_rcIcon.Height()) / 2;
      pNormal->SetBkColor(pCtx->rgbRow);
      pNormal->Draw(pDC, img, CPoint(cell.left + row->m_rcIcon.left, top), style);
    }
  }
  if (pDC->IsPrinting() || pDC->RectVisible(cell)) {
    // Lines come before the button because they run through the button's middle; in the other
    // order the dots would cross its face.
    if (m_dwTreeStyle & TVS_HASLINES) DrawLines(tc);
    if (m_dwTreeStyle & TVS_HASBUTTONS) DrawButton(tc);
  }

  CRect label = row->m_rcText;
  label.OffsetRect(cell.left, cell.top);
  bool fullRow = HasListStyleEx(LVXS_FULLROWSELECT);
  // The label's background reaches 3 pixels past the text on both sides. Full-row selection
  // extends it to the cell's end; otherwise, with two or more columns, it stops 2 pixels short of
  // the column's end.
  CRect back(label.left - 3, cell.top, label.right + 3, cell.bottom);
  if (fullRow && GetColumnCount() >= 1) back.right = cell.right;
  else if (GetColumnCount() >= 2) back.right = std::min<LONG>(back.right, cell.left + GetColumnWidth(0) - 2);
  // The label under edit is left unpainted here. With full-row selection the background is still
  // filled below and only the text and focus frame are left out. Returning at this point is fine
  // for the DC, as nothing has been selected into it yet.
  if (editing && !fullRow) return;
  CFont* pOldFont = pCtx->pFont ? pDC->SelectObject(pCtx->pFont) : nullptr;
  COLORREF oldText = pDC->SetTextColor(pCtx->rgbText);
  COLORREF oldBk = pDC->SetBkColor(pCtx->rgbTextBk);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->FillSolidRect(back, pCtx->rgbTextBk);
  label.InflateRect(0, 1);
  if (!editing) {
    CString text(tc->tvi.pszText ? tc->tvi.pszText : "");
    if (!IsLabelWrap()) {
      UINT fmt = 0x864 | DT_END_ELLIPSIS;
      int colFmt = pCtx->pCol ? pCtx->pCol->fmt & 3 : 0;
      if (colFmt == LVCFMT_RIGHT) fmt |= DT_RIGHT;
      else if (colFmt == LVCFMT_CENTER && GetColumnCount() >= 2) fmt |= DT_CENTER;
      CRect rc = label;
      int rowH = std::max(0, row->m_cy);
      if (rc.Height() < rowH) rc.InflateRect(0, (rowH - rc.Height()) / 2);
      pDC->DrawText(FirstLine(text), &rc, fmt);
    } else if (text.Find(kSplitMarker) < 0) {
      CRect rc = label;
      pDC->DrawText(text, &rc, 0x854);
    } else {
      // The text is cut again instead of using m_label, which holds only the label measured last
      // and may belong to another row. The second part starts after the first part's width, just
      // as MeasureLabel assumed.
      int at = text.Find(kSplitMarker);
      CString first = text.Left(at), second = text.Mid(at + (int)std::strlen(kSplitMarker));
      CRect rc = label;
      pDC->DrawText(first, &rc, 0x860);
      CRect rc2 = label;
      rc2.left += pDC->GetTextExtent(first).cx;
      pDC->DrawText(second, &rc2, 0x850);
    }
    // With full-row selection over several columns no frame is drawn here, since back ends with
    // this cell and would enclose column 0 alone.
    if (pCtx->lvi.iItem == m_nFocusIndex && focus && (!fullRow || GetColumnCount() == 1)) {
      pDC->SetTextColor(RGB(0, 0, 0));
      pDC->SetBkColor(RGB(255, 255, 255));
      pDC->DrawFocusRect(back);
    }
  }
  pDC->SetBkMode(oldMode);
  pDC->SetBkColor(oldBk);
  pDC->SetTextColor(oldText);
  if (pOldFont) pDC->SelectObject(pOldFont);
}

// Covers x1 up to but not including x2, and a solid line replaces the dots when printing. Dots
// keep to even content columns whatever the start, so separately drawn pieces join evenly. From 20
// to 25 with offset 0, dots fall on 20, 22 and 24; with offset 1 the loop starts at 19, skips that
// dot and sets 21 and 23.
void SECTreeBaseV::DrawHorzDottedLine(CDC* pDC, BOOL /*bSelected*/, int x1, int x2, int y) {
  if (x1 > x2) std::swap(x1, x2);
  if (pDC->IsPrinting()) {
    pDC->MoveTo(x1, y);
    pDC->LineTo(x2, y);
    return;
  }
  COLORREF dot = GetSysColor(COLOR_BTNSHADOW), gap = GetBkColor();
  int x = x1;
  if ((x + m_nHorzOffset) & 1) --x;  // dots sit on even content columns
  for (; x < x2; x += 2) {
    if (x >= x1) pDC->SetPixelV(x, y, dot);
    if (x + 1 < x2) pDC->SetPixelV(x + 1, y, gap);
  }
}

void SECTreeBaseV::DrawVertDottedLine(CDC* pDC, BOOL /*bSelected*/, int x, int y1, int y2) {
  if (y1 > y2) std::swap(y1, y2);
  if (pDC->IsPrinting()) {
    pDC->MoveTo(x, y1);
    pDC->LineTo(x, y2);
    return;
  }
  COLORREF dot = GetSysColor(COLOR_BTNSHADOW), gap = GetBkColor();
  int y = y1;
  // The same even grid, counted from the vertical origin: each row draws its own piece of a line,
  // and the pieces meet without a doubled dot or gap.
  if ((y + m_nVertOrigin) & 1) --y;
  for (; y < y2; y += 2) {
    if (y >= y1) pDC->SetPixelV(x, y, dot);
    if (y + 1 < y2) pDC->SetPixelV(x, y + 1, gap);
  }
}

namespace {
// The width of the classic expander's strokes on the screen: 1 pixel, grown with the screen's scale.
int ButtonStroke() { return platform::ScaleToScreen(1); }
}  // namespace

// Leaves the rectangle empty when there is no such row. The button is centred one indent left of
// the item's own pictures. At scale 1, level 2, indent and root indent 19 and a 16 x 16 icon, x is
// 8 + 19 = 27 and the size is 16 / 1.65 cut to 9, giving 23 to 32 across.
void SECTreeBaseV::GetButtonRect(CRect& rect, int nItem, const CRect& rcItem) {
  rect.SetRectEmpty();
  _Node* node = NodeOfRow(nItem);
  SECListItem* row = GetItemAt(nItem);
  if (!node || !row) return;
  int level = node->GetLevel();
  int y = rcItem.top + rcItem.Height() / 2;
  int x, s;
  // The sizes of the classic screen grow with the screen's scale (the pictures they follow do).
  const int most = platform::ScaleToScreen(15);
  if (!row->m_rcIcon.IsRectEmpty()) {
    x = row->m_rcIcon.Width() / 2 + (level - 2) * m_nIndent + rcItem.left;
    s = std::min(most, (int)(row->m_rcIcon.Height() / 1.65));
  } else if (!row->m_rcExtra.IsRectEmpty()) {
    x = row->m_rcExtra.Width() / 2 + (level - 2) * m_nIndent + rcItem.left;
    s = std::min(most, (int)(row->m_rcExtra.Height() / 1.65));
  } else {
    x = (level - 2) * m_nIndent + rcItem.left + platform::ScaleToScreen(8);
    s = platform::ScaleToScreen(8);
  }
  // The centre is moved to even content coordinates before the root indent is added. DrawLines
  // rounds in the same order; a change on one side only would put the button a pixel off its
  // lines.
  if ((y - m_nVertOrigin) & 1) ++y;
  if ((x + m_nHorzOffset) & 1) ++x;
  x += RootIndent();
  rect.SetRect(x - s / 2, y - s / 2, x - s / 2 + s, y - s / 2 + s);
  // The strokes have a middle: an odd size for 1-pixel strokes, an even one for 2-pixel strokes.
  const int stroke = ButtonStroke();
  // For example, a width of 8 with a 1-pixel stroke leaves 7 to share between two sides, so it
  // becomes 9 with 4 on each.
  if ((rect.Width() - stroke) % 2) ++rect.right;
  if ((rect.Height() - stroke) % 2) ++rect.bottom;
}


// Each row draws only its own slice of the line pattern: the branch to its picture, the piece up
// to the row above, the start of the line to its children, and the lines of outer levels passing
// through.
void SECTreeBaseV::DrawLines(SECTreePaintContext* pCtx) {
  _Node* node = pCtx->pNode;
  SECListItem* row = pCtx->pItem;
  CDC* pDC = pCtx->pdc;
  const CRect rc = pCtx->rect;
  int level = node->GetLevel();
  bool selected = (pCtx->tvi.state & TVIS_SELECTED) != 0;
  bool hasIcon = !row->m_rcIcon.IsRectEmpty();
  bool hasState = !row->m_rcExtra.IsRectEmpty();
  int y = rc.top + rc.Height() / 2;
  int x = hasIcon ? rc.left + row->m_rcIcon.Width() / 2 + (level - 2) * m_nIndent
                  : rc.left + (level - 2) * m_nIndent + platform::ScaleToScreen(8);
  if ((y - m_nVertOrigin) & 1) ++y;
  if ((x + m_nHorzOffset) & 1) ++x;
  bool atRoot = RootIndent() != 0;
  x += RootIndent();
  int picture = rc.left + (hasState ? row->m_rcExtra.left : hasIcon ? row->m_rcIcon.left : row->m_rcText.left);
  if (level > 1 || atRoot) DrawHorzDottedLine(pDC, selected, x, picture, y);  // ends 1 pixel before the picture
  if (pCtx->lvi.iItem != 0) DrawVertDottedLine(pDC, selected, x, rc.top, y);
  // This line belongs to the children's column, one indent to the right, and starts below the
  // picture so as not to run through it.
  if (node->IsExpanded() && HasVisibleChild(node)) {
    int half = (hasState ? row->m_rcExtra.Height() : hasIcon ? row->m_rcIcon.Height() : row->m_rcText.Height()) / 2;
    DrawVertDottedLine(pDC, selected, x + m_nIndent, y + half, rc.bottom);
  }
  // Counts the levels that have a line column. At level 3 with root lines the item, its parent and
  // its grandparent are looked at; without them the last is left out, as the top level has no
  // column to draw in.
  int steps = atRoot ? level : level - 1;
  SECTreeNode* n = node;
  for (int i = 0, xx = x; i < steps && n && n != m_pRoot; ++i, xx -= m_nIndent, n = n->GetParent()) {
    // A level's line passes through this row only if a visible sibling follows further down.
    // Hidden siblings do not count, or the line would lead to nothing; the first visible one
    // settles it.
    for (SECTreeNode* s = n->GetNextSibling(); s; s = s->GetNextSibling()) {
      if (!(static_cast<_Node*>(s)->GetExState() & SEC_TREE_HIDDEN)) {
        DrawVertDottedLine(pDC, selected, xx, rc.top, rc.bottom);
        break;
      }
    }
  }
}

void SECTreeBaseV::DrawButton(SECTreePaintContext* pCtx) {
  _Node* node = pCtx->pNode;
  // A node with no children yet still gets a button if its child count promises some, so that it
  // can be expanded. A node whose existing children are all hidden gets none.
  bool show = HasVisibleChild(node) || (!node->GetFirstChild() && ChildrenCountAtLeastOne(node));
  if (!show) return;
  CDC* pDC = pCtx->pdc;
  CRect button;
  GetButtonRect(button, pCtx->lvi.iItem, pCtx->rect);
  bool expanded = node->IsExpanded() != FALSE;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    CWnd* main = AfxGetMainWnd();
    HWND owner = main && main->GetSafeHwnd() ? main->GetSafeHwnd() : ::GetDesktopWindow();
    if (HTHEME theme = GxOpenThemeData(owner, u"TREEVIEW")) {
      GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 2, expanded ? 2 : 1, &button, nullptr);
      GxCloseThemeData(theme);
      return;
    }
  }
  bool enabled = !GetListWnd() || m_pHost->IsWindowEnabled();
  const int stroke = pDC->IsPrinting() ? 1 : ButtonStroke();
  if (stroke > 1) {
    // FillSolidRect changes the DC's background colour, so it is saved here and put back after the
    // last fill.
    const COLORREF oldBk = pDC->GetBkColor();
    // On a screen of a larger scale the classic button's strokes are as many pixels wide as the scale asks, the
    // frame inside the rectangle and each arm centred on the rectangle's middle.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), text = GetSysColor(COLOR_WINDOWTEXT);
    const int w = button.Width(), h = button.Height(), a = w / 3;
    pDC->FillSolidRect(button, shadow);
    pDC->FillSolidRect(button.left + stroke, button.top + stroke, w - 2 * stroke, h - 2 * stroke,
                       enabled ? RGB(255, 255, 255) : GetBkColor());
    const int mx = button.left + w / 2 - stroke / 2, my = button.top + h / 2 - stroke / 2;
    // The arms stay centred for wide strokes. With a width of 18 and stroke 2, a is 6 and mx is
    // left + 8, so the bar runs from left + 3 to left + 15 with 3 pixels free on each side.
    pDC->FillSolidRect(mx - (a - 1), my, 2 * (a - 1) + stroke, stroke, text);
    if (!expanded) pDC->FillSolidRect(mx, my - (a - 1), stroke, 2 * (a - 1) + stroke, text);
    pDC->SetBkColor(oldBk);
    return;
  }
  CBrush fill(enabled ? RGB(255, 255, 255) : GetBkColor());
  CPen* pOldPen = pDC->SelectObject(&ShadowPen());
  CBrush* pOldBrush = pDC->SelectObject(&fill);
  COLORREF oldBk = pDC->GetBkColor();
  pDC->Rectangle(button);
  int a = button.Width() / 3;
  int x = button.left + button.Width() / 2, y = button.top + button.Height() / 2;
  pDC->SelectObject(&TextPen());
  // LineTo leaves out its end point, hence the + 1 at the start only. For a 9-pixel button, a is 3
  // and the middle is left + 4, so pixels left + 2 to left + 6 are set.
  pDC->MoveTo(x - a + 1, y);
  pDC->LineTo(x + a, y);
  if (!expanded) {
    pDC->MoveTo(x, y - a + 1);
    pDC->LineTo(x, y + a);
  }
  pDC->SelectObject(pOldPen);
  // fill is a local brush and must be out of the DC before its destructor deletes it.
  pDC->SelectObject(pOldBrush);
  pDC->SetBkColor(oldBk);
}

// ---- drag image -----------------------------------------------------------------------------------------------------

CImageList* SECTreeBaseV::CreateDragTextBitmap(CDC* pDC, const CString& strText, CSize& size) {
  CRect rc(0, 0, 0, 0);
  pDC->DrawText(strText, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  // Empty text still gives a 1 x 1 bitmap, because a bitmap or image list of size 0 cannot be
  // made.
  size = CSize(std::max<LONG>(1, rc.Width()), std::max<LONG>(1, rc.Height()));
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return nullptr;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy)) return nullptr;
  CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
  CFont* pOldFont = mem.SelectObject(pDC->GetCurrentFont());
  mem.FillSolidRect(CRect(0, 0, size.cx, size.cy), GetBkColor());
  mem.SetTextColor(m_rgbText);
  mem.SetBkMode(TRANSPARENT);
  CRect all(0, 0, size.cx, size.cy);
  mem.DrawText(strText, &all, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  mem.SelectObject(pOldFont);
  // The bitmap has to leave the memory DC before the image list reads it. It was filled with the
  // view's background colour, which is then passed as the mask colour, so only the text remains
  // visible in the drag image.
  mem.SelectObject(pOldBitmap);
  auto* list = new CImageList;
  if (!list->Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 1) || list->Add(&bitmap, GetBkColor()) < 0) {
    delete list;
    return nullptr;
  }
  return list;
}

CImageList* SECTreeBaseV::CreateDragTextImage(CDC* pDC, const CString& strText) {
  CSize size;
  return CreateDragTextBitmap(pDC, strText, size);
}

// Returns null for an index outside the list, negative ones included, and CreateDragImage then
// makes do with the text. The extracted icon is the caller's to destroy, and the new list holds
// its own copy.
CImageList* SECTreeBaseV::CreateDragIconImage(int nImage) {
  CImageList* pNormal = GetImageList(TVSIL_NORMAL);
  if (!pNormal || nImage < 0 || nImage >= pNormal->GetImageCount()) return nullptr;
  CSize sz = ImageSize(pNormal, nImage);
  HICON icon = pNormal->ExtractIcon(nImage);
  if (!icon) return nullptr;
  auto* list = new CImageList;
  BOOL ok = list->Create(sz.cx, sz.cy, ILC_COLOR32 | ILC_MASK, 1, 1) && list->Add(icon) >= 0;
  ::DestroyIcon(icon);
  if (!ok) {
    delete list;
    return nullptr;
  }
  return list;
}

CImageList* SECTreeBaseV::MergeDragImages(CImageList* pIcon, CImageList* pText) {
  auto* merged = new CImageList;
  CSize icon = ImageSize(pIcon, 0);
  // The text goes 6 pixels right of the icon, the gap LayoutItem leaves between picture and label,
  // with both tops level. The two source lists are left to the caller.
  if (!merged->Create(*pIcon, 0, *pText, 0, icon.cx + 6, 0)) {
    delete merged;
    return nullptr;
  }
  return merged;
}

// The caller owns the list returned. Null comes back without a normal image list or a list window,
// or when neither part could be made or the merging failed; if only one part exists, it is
// returned alone.
CImageList* SECTreeBaseV::CreateDragImage(HTREEITEM hItem) {
  CImageList* pNormal = GetImageList(TVSIL_NORMAL);
  if (!pNormal || !pNormal->GetSafeHandle() || !GetListWnd()) return nullptr;
  char buf[2048];
  TVITEM item{};
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_HANDLE;
  item.hItem = hItem;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  buf[0] = '\0';
  GetItem(&item, TRUE, TRUE);
  CString text(item.pszText && item.pszText != LPSTR_TEXTCALLBACK ? item.pszText : "");
  CClientDC dc(m_pHost);
  SECListPaintContext* ctx = CreatePaintContext(&dc);
  ctx->lvi.iItem = RowOf(NodeOf(hItem));
  ctx->pItem = GetItemAt(ctx->lvi.iItem);
  ctx->iCol = 0;
  ctx->pCol = GetColumn(0);
  CFont* pOld = nullptr;
  // The paint context serves only to find the font the row is drawn with, bold included. An item
  // without a row, or one that cannot be prepared, uses the list's font. Its text is already
  // copied, so the refill of the shared buffer does no harm.
  if (ctx->lvi.iItem >= 0 && PrepareItemPaint(ctx) && ctx->pFont) pOld = dc.SelectObject(ctx->pFont);
  else pOld = dc.SelectObject(GetListFont());
  CImageList* pText = CreateDragTextImage(&dc, FirstLine(text));
  CImageList* pIcon = CreateDragIconImage(item.iImage);
  if (pOld) dc.SelectObject(pOld);
  delete ctx;
  if (pText && pIcon) {
    CImageList* merged = MergeDragImages(pIcon, pText);
    delete pText;
    delete pIcon;
    return merged;
  }
  return pText ? pText : pIcon;
}

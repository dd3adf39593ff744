/*
 * Runs a cell that shows an embedded OLE object: a click on its button opens the object in the
 * viewer chosen by the cell's key, and StoreValue copies the viewer's value back into the cell's
 * style. m_pActiveViewer is the state the methods share. While it is set, the clipboard commands
 * and Delete refuse and bring the object forward instead, and leaving the cell closes the viewer
 * and resets it. Opening brackets the viewer's Open between FlushKeyInput and RestoreFocus, with
 * the pop-up flag raised beforehand.
 */
#include "grid/controls/ole/ole_preview.h"

#include <cstdlib>

#include "grid/controls/children/hot_spot_button.h"
#include "grid/controls/ole/browser_grid.h"
#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXOlePreview::classCGXOlePreview = {"CGXOlePreview", &CGXStatic::classCGXStatic};

namespace {
// Width of the strip kept free for the button. GetInteriorRect, AddBorderToSize and LayoutChildren
// must all use the same value, or text and button would overlap or cells be sized too narrow.
constexpr int kButton = 13;
// The object a viewer manager keeps when its maker gives none.
class CGXEmptyObject : public CObject {};
constexpr UINT kLastKeyMessage = 265;
}  // namespace

CGXOlePreview::CGXOlePreview(CGXGridCore* pGrid, CObject* pObject) : CGXStatic(pGrid, GX_CONTROL_OBJECT_PREVIEW) {
  m_pViewerManager = new CGXViewerManager(pObject ? pObject : new CGXEmptyObject);
  m_pButton = new CGXHotSpotButton(this);
  AddChild(m_pButton);
}

CGXOlePreview::~CGXOlePreview() {
  // Reset first, so nothing reached while the manager is being deleted sees an active viewer.
  m_pActiveViewer = nullptr;
  delete m_pViewerManager;
}

const GX_CONTROL_CLASS* CGXOlePreview::GetControlClass() const { return &classCGXOlePreview; }

// ---- the object and its viewer --------------------------------------------------------------------------------

BOOL CGXOlePreview::HoldsObject() {
  // Looks only at the stored style, not at a viewer's value; an attribute that is missing, of
  // another class or without a byte array counts as no object.
  CGXStyle* style = GetCachedStyle();
  if (!style || !style->GetIncludeUserAttribute(GX_ATTR_OLE_VALUE)) return FALSE;
  auto* attribute = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &style->GetUserAttribute(GX_ATTR_OLE_VALUE));
  return attribute && attribute->GetVariant() && attribute->GetVariant()->vt == (VT_ARRAY | VT_UI1);
}

CGXOleViewer* CGXOlePreview::GetViewer() {
  CGXStyle* style = GetCachedStyle();
  auto* browser = dynamic_cast<CGXBrowserGrid*>(m_pGrid);
  if (!browser) return nullptr;
  // A missing or empty key stays -1, which the manager sees as 0xFFFFFFFF; the text "12" gives 12,
  // and text without leading digits gives 0.
  LONG key = -1;
  if (style && style->GetIncludeUserAttribute(GX_ATTR_OLE_VIEWER_KEY)) {
    const CString& text = style->GetUserAttribute(GX_ATTR_OLE_VIEWER_KEY).GetValue();
    if (!text.IsEmpty()) key = std::strtol(text, nullptr, 10);
  }
  CGXOleViewer* viewer = m_pViewerManager->GetViewer((DWORD)key);
  browser->GetViewerForCell(m_nRow, m_nCol, key, viewer);
  return viewer;
}

// ---- focus and the pop-up flag --------------------------------------------------------------------------------

HWND CGXOlePreview::FlushKeyInput() {
  // Stays set after this method returns; RestoreFocus clears it, so each call needs its
  // counterpart.
  m_pGrid->m_bValidatingCell = TRUE;
  HWND focus = ::GetFocus();
  MSG msg;
  // The empty body is intended: PM_REMOVE discards the keystrokes still queued for the focus
  // window, which would otherwise be handled after the object has opened.
  while (focus && ::PeekMessage(&msg, focus, WM_KEYFIRST, kLastKeyMessage, PM_REMOVE)) {
  }
  ROWCOL row = 0, col = 0;
  if (m_pGrid->GetCurrentCell(row, col)) m_pGrid->ScrollCellInView(row, col, kUpdateNow, FALSE);
  return focus;
}

void CGXOlePreview::RestoreFocus(HWND hWnd) {
  // The grid takes the focus coming back as its own doing, not as a user's click.
  m_pGrid->m_bSettingFocus = TRUE;
  // The window may have been destroyed while the object was opening, so the handle is tested
  // before use.
  if (hWnd && ::IsWindow(hWnd)) {
    ::SetFocus(hWnd);
    HWND grid = GetGridWnd() ? GetGridWnd()->GetSafeHwnd() : nullptr;
    if (grid && (hWnd == grid || ::IsChild(grid, hWnd))) m_pGrid->m_bRefreshOnSetFocus = TRUE;
  }
  m_pGrid->m_bSettingFocus = FALSE;
  m_pGrid->m_bValidatingCell = FALSE;
}

void CGXOlePreview::SavePopupFlag() {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // Only the first call records the old value, so repeated calls do not add up: from 2 the lock
  // goes to 3, a second call leaves it at 3, and RestorePopupFlag returns it to 2.
  if (!m_bPopupLockSaved) {
    m_nSavedPopupLock = state->m_nPopupLock;
    m_bPopupLockSaved = TRUE;
  }
  state->m_nPopupLock = m_nSavedPopupLock + 1;
}

void CGXOlePreview::RestorePopupFlag() {
  // Without this test a second restore would overwrite the library's lock with the reset 0.
  if (!m_bPopupLockSaved) return;
  GXGetLibraryState()->m_nPopupLock = m_nSavedPopupLock;
  m_nSavedPopupLock = 0;
  m_bPopupLockSaved = FALSE;
}

void CGXOlePreview::ShowObjectBusy() {
  AfxMessageBox(GX_IDS_OLE_BUSY);
  if (m_pActiveViewer) m_pActiveViewer->Activate();
}

// ---- the cell -------------------------------------------------------------------------------------------------

void CGXOlePreview::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXStatic::SetupForCell(nRow, nCol);
  m_pButton->Invalidate();
  Refresh();
}

BOOL CGXOlePreview::StoreValue() {
  CGXStyle* style = GetCachedStyle();
  // Nothing to store counts as success. The base class's IsActive is called by name because this
  // class's own answers FALSE while a viewer is active, which would skip the very case that has a
  // value to store.
  if (!style || !GetModify() || !CGXControl::IsActive()) return TRUE;
  ShowInCell(FALSE);
  if (m_pActiveViewer) {
    CGXOleVarUserAttribute* attribute = nullptr;
    if (style->GetIncludeUserAttribute(GX_ATTR_OLE_VALUE)) {
      auto* held = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &style->GetUserAttribute(GX_ATTR_OLE_VALUE));
      // The change is made on a clone, which keeps the held attribute's other data.
      if (held) attribute = static_cast<CGXOleVarUserAttribute*>(held->Clone());
    }
    if (!attribute) attribute = new CGXOleVarUserAttribute;
    attribute->SetVariant(&m_pActiveViewer->GetValue());
    attribute->m_dwFlags |= 1;  // stored
    style->SetUserAttribute(GX_ATTR_OLE_VALUE, attribute);
  }
  const BOOL stored =
      m_pGrid->ApplyStyleRange(CGXRange(m_nRow, m_nCol), style, gxOverride, gxStoreCell, nullptr, kUpdateInvalidate, 0);
  // The flag survives a refused store, so the value still counts as unsaved.
  if (stored) SetModify(FALSE);
  return stored;
}

BOOL CGXOlePreview::NotifyCancelRequest() {
  if (m_pActiveViewer) {
    // Close may save a dirty object into the viewer's value, so Clear has to come second to drop
    // what was saved.
    m_pActiveViewer->Close();
    m_pActiveViewer->Clear();
  }
  return CGXStatic::NotifyCancelRequest();
}

BOOL CGXOlePreview::NotifyLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) {
  if (m_pActiveViewer) {
    // A viewer is found by key and prefers its own value to the style's, so a value left behind
    // could turn up in another cell with the same key.
    m_pActiveViewer->Close();
    m_pActiveViewer->Clear();
    m_pActiveViewer = nullptr;
  }
  return CGXStatic::NotifyLeftCell(nNewRow, nNewCol);
}

RECT& CGXOlePreview::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                     const CGXStyle* pStyle) {
  CGXStatic::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  rect.right -= kButton;
  return rect;
}

SIZE& CGXOlePreview::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return CGXStatic::AddBorderToSize(size, cx + kButton, cy, style);
}

void CGXOlePreview::LayoutChildren(ROWCOL, ROWCOL, const RECT& rectInterior) {
  // The button sits in the room the text's interior leaves free at the right.
  CRect outer(rectInterior);
  outer.right += kButton;
  // With an interior ending at 87 the outer edge is 100 and the button spans 86 to 99, leaving one
  // pixel at the right.
  CRect button(outer.right - 14, outer.top, outer.right - 1, outer.top + kButton);
  button.IntersectRect(&button, &outer);
  // A 20-pixel row moves the 13-pixel button down by one; a 10-pixel row clips it to 10 and leaves
  // it at the top.
  if (button.Height() < outer.Height() - 1) button.OffsetRect(0, 1);
  m_pButton->SetRect(button);
}

// ---- opening --------------------------------------------------------------------------------------------------

void CGXOlePreview::OnChildButtonClicked(CGXChild* pChild) {
  CGXStatic::OnChildButtonClicked(pChild);
  if (!NotifyStartEditing()) return;
  // An active viewer may hold no object any more, as after NotifyCancelRequest; the click then
  // goes on to open it again.
  if (m_pActiveViewer && m_pActiveViewer->GetOleObject()) {
    m_pActiveViewer->Activate();
    return;
  }
  CGXStyle* style = GetCachedStyle();
  CGXOleViewer* viewer = GetViewer();
  if (!style || !viewer) return;
  HWND focus = FlushKeyInput();
  ShowInCell(TRUE);
  // Raised before Open and kept raised on success; the viewer's Close hands it back.
  SavePopupFlag();
  const BOOL opened = viewer->Open(*style, m_pGrid, this, TRUE);
  RestoreFocus(focus);
  if (opened) {
    m_pActiveViewer = viewer;
  } else {
    // Nothing opened: the flag goes back at once and the cell stays as it was.
    RestorePopupFlag();
    ShowInCell(FALSE);
  }
}

// ---- Delete and the clipboard ---------------------------------------------------------------------------------

BOOL CGXOlePreview::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The high bit means the key is down; Ctrl+Delete is left to the base class.
  if (nChar == VK_DELETE && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
    ClearObject();
    return FALSE;
  }
  return CGXStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXOlePreview::ClearObject() {
  if (m_pActiveViewer) {
    ShowObjectBusy();
    return;
  }
  if (!NotifyStartEditing()) return;
  ShowInCell(TRUE);
  CGXOleViewer* viewer = GetViewer();
  if (!viewer) return;
  viewer->m_pOwner = this;
  viewer->Clear();
  // StoreValue writes the attribute only from an active viewer, so the emptied viewer must become
  // active before editing ends.
  m_pActiveViewer = viewer;
  SetModify(TRUE);
  m_pGrid->EndEditing(TRUE, kUpdateNow, TRUE);
}

// Takes over the caller's reference to pData and releases it on success and failure alike.
BOOL CGXOlePreview::ToClipboard(IDataObject* pData, UINT nMessage) {
  HRESULT hr = OleSetClipboard(pData);
  // Flushing puts the data itself on the clipboard, so it outlives the object, which Cut closes
  // right afterwards.
  if (SUCCEEDED(hr)) hr = OleFlushClipboard();
  pData->Release();
  if (SUCCEEDED(hr)) return TRUE;
  GxShowOleError(hr);
  AfxMessageBox(nMessage);
  return FALSE;
}

BOOL CGXOlePreview::Copy() {
  if (m_pActiveViewer) {
    ShowObjectBusy();
    return FALSE;
  }
  CGXStyle* style = GetCachedStyle();
  CGXOleViewer* viewer = GetViewer();
  if (!style || !viewer) return FALSE;
  viewer->m_pOwner = this;
  IDataObject* data = viewer->GetCopyData(*style, m_pGrid);
  // Copying does not start an edit, so the viewer is active for no one afterwards and its owner is
  // dropped on success and failure.
  viewer->m_pOwner = nullptr;
  if (!data) {
    AfxMessageBox(GX_IDS_OLE_COPY_FAILED);
    return FALSE;
  }
  return ToClipboard(data, GX_IDS_OLE_COPY_FAILED);
}

BOOL CGXOlePreview::Cut() {
  if (m_pActiveViewer) {
    ShowObjectBusy();
    return FALSE;
  }
  if (!NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  CGXStyle* style = GetCachedStyle();
  CGXOleViewer* viewer = GetViewer();
  if (!viewer || !style) {
    AfxMessageBox(GX_IDS_OLE_CUT_FAILED);
    return FALSE;
  }
  viewer->m_pOwner = this;
  IDataObject* data = viewer->CutData(*style, m_pGrid);
  if (!data) {
    viewer->m_pOwner = nullptr;
    AfxMessageBox(GX_IDS_OLE_CUT_FAILED);
    return FALSE;
  }
  if (!ToClipboard(data, GX_IDS_OLE_CUT_FAILED)) return FALSE;
  // Closed only after the clipboard has its own copy; a failed transfer returns before this.
  viewer->Close();
  m_pActiveViewer = viewer;
  return TRUE;
}

BOOL CGXOlePreview::Paste() {
  if (m_pActiveViewer) {
    ShowObjectBusy();
    return FALSE;
  }
  if (!NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  CGXOleViewer* viewer = GetViewer();
  if (!viewer) return FALSE;
  viewer->m_pOwner = this;
  if (viewer->Paste(m_pGrid)) {
    m_pActiveViewer = viewer;
    viewer->SetModified();
    // StoreValue passes over a cell without this flag, and the pasted object would never reach the
    // style.
    SetModify(TRUE);
    return TRUE;
  }
  AfxMessageBox(GX_IDS_OLE_BAD_DATA);
  viewer->Clear();
  viewer->m_pOwner = nullptr;
  return FALSE;
}

// Answers whether there is an object to act on while none is open. The viewer's value is asked
// before the stored style, as it may be newer.
BOOL CGXOlePreview::IsActive() {
  if (m_pActiveViewer) return FALSE;
  CGXOleViewer* viewer = GetViewer();
  if (viewer && viewer->HoldsObject()) return TRUE;
  return HoldsObject();
}

BOOL CGXOlePreview::CanCut() {
  if (m_pActiveViewer) return FALSE;
  const CGXOleViewer* viewer = GetViewer();
  if (viewer && viewer->HoldsObject()) return TRUE;
  return HoldsObject();
}

BOOL CGXOlePreview::CanPaste() {
  if (m_pActiveViewer) return FALSE;
  CGXOleViewer* viewer = GetViewer();
  return viewer ? viewer->CanPaste() : FALSE;
}

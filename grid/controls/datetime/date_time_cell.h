// CGXDateTimeCtrl: the date-time cell (control ids 52543, with a drop-down calendar button, and 52544). While the
// current cell is edited its gadget window lies over the cell; every other cell is drawn by laying one hidden
// drawing gadget's fields over the cell. A second hidden gadget formats, measures, searches and converts the values
// of any cell. Values are stored as text: the locale's date text, a "%#c" text or a day count.
#pragma once
#include "grid/controls/datetime/date_time_ctrl.h"
#include "grid/controls/static_control.h"
#include "grid/controls/window_cell.h"
#include "platform/gdi/gdi_object.h"

#include <vector>

// User attributes of date-time cells.
enum : WORD {
  GX_ATTR_DT_NOEDIT_FIELDS = 51034,  // fields that cannot take the focus (0x01 year .. 0x20 second)
  GX_ATTR_DT_MIN = 51035,            // minimum date
  GX_ATTR_DT_MAX = 51036,            // maximum date
  GX_ATTR_DT_RANGE_MODE = 51037,     // 0 date and time, 1 time of day, 2 date
  GX_ATTR_DT_FORMAT_TYPE = 51038,    // 0 time, 1 short date, 2 long date, 3 custom, 4 short date and time
  GX_ATTR_DT_CUSTOM_FORMAT = 51039,  // picture of format type 3
  GX_ATTR_DT_AUTO_ADVANCE = 51044,   // a filled numeric field moves the focus on
  GX_ATTR_DT_NUMERIC_ONLY = 52571,   // values are day counts only
  GX_ATTR_DT_PRECISION = 52572,      // significant digits of stored day counts (13..15)
};

// The hidden gadget a date-time cell formats or draws with: the cell lays its fields out itself.
class GX_FINDREPLACE_STATE;

class CGXCaptiveDateTimeCtrl : public CGXBDateTimeCtrl {
public:
  ~CGXCaptiveDateTimeCtrl() override;
  void RecalcLayout() override {}
  // The gadget's date from a value text; without one 30 December 1899 (time and custom formats) or today.
  void SetValueText(LPCTSTR pszText);
  void SetDate(const COleDateTime& date);
  // Sets a format kind (with its custom picture for kind 3). Cells of a few formats take turns on one gadget: the
  // fields of the formats it showed last are kept and taken back instead of being parsed again.
  void UseFormat(int nKind, const CString& sCustom);
  // The fields' sizes measured with a font, kept until the fields or the font change.
  std::vector<CSize>& MeasuredSizes(HFONT hFont);

  BOOL m_bNumericOnly = FALSE;

private:
  struct ParsedFields {
    CString picture;
    DWORD readOnly = 0;
    DWORD present = 0;
    CObArray fields;
    HFONT font = nullptr;
    std::vector<CSize> sizes;
  };
  void KeepFields();
  std::vector<ParsedFields*> m_kept;
  HFONT m_hMeasuredFont = nullptr;
  std::vector<CSize> m_sizes;
};

class CGXDateTimeCtrl : public CGXWindowCell<CGXBDateTimeCtrl, CGXStatic> {
public:
  CGXDateTimeCtrl(CGXGridCore* pGrid, UINT nID);
  ~CGXDateTimeCtrl() override;

  static const GX_CONTROL_CLASS classCGXDateTimeCtrl;
  static void AddUserAttributes(CGXStylesMap* pStylesMap);
  // The format gadget (id + 1), the drawing gadget (id + 2), then the control's own window (id).
  BOOL CreateControl(DWORD dwStyle, const RECT* pRect = nullptr);

  // ---- cell-control side -------------------------------------------------------------------------------------
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void ShowInCell(BOOL bShow) override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  BOOL ValidateValue() override;
  BOOL NotifyStartEditing() override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                  const CGXStyle* pOldStyle) override;
  BOOL GetStyleValueText(ROWCOL nRow, ROWCOL nCol, LPARAM lExtra, const CGXStyle& style, CString& sText) override;
  BOOL FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) override;
  BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  BOOL GetSelectedText(CString& sText) override;

  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL Copy() override;
  BOOL Paste() override;
  BOOL CanPaste() override;

  // ---- window side -------------------------------------------------------------------------------------------
  virtual void SetValueMode(BOOL bValueMode) { m_bValueMode = bValueMode; }
  virtual BOOL GetValueMode() const { return m_bValueMode; }
  virtual void ActivateAtPoint(UINT nFlags, int x, int y, BOOL bForce);
  virtual void DrawSpinGadget(CDC* pDC, CGXBDTSpinGadget* pGadget, const CRect& rectCell);
  virtual void DrawNumericGadget(CDC* pDC, CGXBDTNumericGadget* pGadget, const CRect& rectCell);
  virtual void DrawListGadget(CDC* pDC, CGXBDTListGadget* pGadget, const CRect& rectCell);
  virtual void DrawStaticGadget(CDC* pDC, CGXBDTStaticGadget* pGadget, const CRect& rectCell);
  virtual void DrawButtonGadget(CDC* pDC, CGXBDTButtonGadget* pGadget, const CRect& rectCell);
  // Gives the target gadget the style's format; FALSE when a time or custom format has no date part.
  virtual BOOL ApplyStyleFormat(CGXBDateTimeCtrl* pTarget, const CGXStyle& style);
  // Pieces of a pasted text, ending at CR, LF, a blank or the separator; FALSE when there is none.
  virtual BOOL SplitValueText(const CString& sText, const CGXStyle& style, CStringArray& pieces);
  // The gadget's change hooks: a read-only cell refuses every change; a change marks the cell modified.
  virtual BOOL OnChanging();
  virtual void OnChanged();
  // The calendar takes the focus while it is open: a focus move the control makes itself, under the focus lock.
  void DropDown() override;
  BOOL OnValidate(const COleDateTime& date) override;
  void NotifyChanged() override;
  // Lays the drawing gadget's fields out over a cell rectangle.
  void LayoutGadgets(CDC* pDC, const CRect& rect);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnKeyDownWnd(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnCharWnd(UINT nChar, UINT nRepCnt, UINT nFlags);

  BOOL m_bValueMode = TRUE;
  BOOL m_bNumericOnly = FALSE;
  int m_nPrecision = 13;
  BOOL m_bInactiveSpin = FALSE;
  BOOL m_bInactiveButton = FALSE;
  BOOL m_bHasDatePart = TRUE;
  BOOL m_bTabBetweenFields = FALSE;
  UINT m_nCtrlID;
  ROWCOL m_nFindRow = 0x7FFFFFFF;
  ROWCOL m_nFindCol = 0x7FFFFFFF;
  CString m_sFindText;
  int m_nNextFindField = 0;
  BOOL m_bFindHit = FALSE;
  CString m_sSeparator = ",";
  CGXCaptiveDateTimeCtrl m_formatGadget;
  CGXCaptiveDateTimeCtrl m_drawGadget;
  CFont* m_pEditFont = nullptr;
  // The window style of a creation that had to wait for the grid's window.
  DWORD m_dwPendingStyle = 0;

protected:
  // A value text as a date: parsed (unless numeric only), else a non-zero day count within the valid range.
  static BOOL ReadDate(const CString& sText, BOOL bNumericOnly, COleDateTime& date);
  // The stored form of a date that AcceptText makes; day counts with the cell's own precision.
  CString AcceptedText(const COleDateTime& date, const CGXStyle& style) const;
  static int PrecisionOf(const CGXStyle& style);
  // Makes the focus field one that can take the focus and gives only it the focus state.
  void RepairFocusField();
  // Moves the focus to the first (bLast clear) or last focusable field.
  void FocusEdgeField(BOOL bLast);
  // Field i of a gadget matches the find text (upper-cased unless case matters); bWhole compares whole texts.
  BOOL FieldMatches(CGXBDTGadget* pField, const CString& sFind, BOOL bCase, BOOL bWhole) const;
  // First matching field of a gadget from nFrom on, -1 when none.
  int FindField(CGXBDateTimeCtrl& gadget, int nFrom, const CString& sFind, BOOL bCase, BOOL bWhole) const;
  void ResetFindState();
  void RememberHit(ROWCOL nRow, ROWCOL nCol, const CString& sFind, int nHit);
  // The next matching field of the shown cell from nFrom on, focused; -1 when none (the next search starts over).
  int FindInShownCell(const GX_FINDREPLACE_STATE& state, int nFrom);
  // The first matching field of another cell's value (whole texts and no read-only cell when replacing), -1 none.
  int FindInOtherCell(const GX_FINDREPLACE_STATE& state, ROWCOL nRow, ROWCOL nCol, BOOL bReplace);
  // Makes the cell current and shows it with the field focused; FALSE when the control did not take the cell.
  BOOL GoToField(ROWCOL nRow, ROWCOL nCol, int nField);
  void SetFocusField(int nIndex);
  BOOL ReadOnlyStyle(const CGXStyle& style);
  void StoreEmptyValue();
};

/*
 * Edits, shows, measures, parses and searches date and time cells. The control itself is the
 * editor of the active cell, while m_formatGadget is a second field set used for other cells, so
 * that formatting or searching them never disturbs an edit. SetupForCell loads format, value and
 * limits from the style; the change hooks set the modify flag, and StoreValue writes back only
 * when it is set. Both field sets take their format from ApplyStyleFormat, which has to run before
 * a date is put in or fields are read. Values are read as date text first and as a day count
 * second.
 */
#include "grid/controls/datetime/date_time_cell.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "grid/controls/combo/tabbed_combo_box.h"
#include "grid/controls/found_text.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/model/format/date_time_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/style/user_attribute.h"
#include "platform/gdi/cdc.h"

const GX_CONTROL_CLASS CGXDateTimeCtrl::classCGXDateTimeCtrl = {"CGXDateTimeCtrl", &CGXStatic::classCGXStatic};

namespace {

// The default applies only when the style does not include the attribute at all.
LONG AttrLong(const CGXStyle& style, WORD id, LONG def) {
  return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetLongValue() : def;
}

CString AttrText(const CGXStyle& style, WORD id) {
  CString text;
  if (style.GetIncludeUserAttribute(id)) style.GetUserAttributeText(id, text);
  return text;
}

CString ValueOf(const CGXStyle& style) { return style.GetIncludeValue() ? style.GetValue() : CString(); }

COleDateTime Today() {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// A field's text as the cell shows it; empty for gadgets that show nothing.
CString FieldText(CGXBDTGadget* g) {
  CString text;
  if (auto* n = dynamic_cast<CGXBDTNumericGadget*>(g)) {
    CString format("%d");
    // Builds a format from the digit count: two digits give "%02d", so 7 is shown as "07".
    if (n->m_bLeadingZeros) format.Format("%%0%dd", n->m_nDigits);
    text.Format(format, n->GetValue());
  } else if (auto* l = dynamic_cast<CGXBDTListGadget*>(g)) {
    // A list value is an index into the entries; one outside them shows as nothing.
    if (l->GetValue() >= 0 && l->GetValue() < l->m_entries.GetSize()) text = l->m_entries[l->GetValue()];
  } else if (auto* s = dynamic_cast<CGXBDTStaticGadget*>(g)) {
    if (s->GetValue() != -1) text = s->m_strText;
  }
  return text;
}

// Text without leading digits gives 0, and huge numbers stop at the int limits: "99999999999"
// becomes 2147483647 instead of wrapping.
int ClampedInt(const CString& piece) {
  const long long v = std::strtoll(piece, nullptr, 10);
  return (int)std::clamp<long long>(v, INT_MIN, INT_MAX);
}

}  // namespace

// ---- the captive gadget ---------------------------------------------------------------------------------------------

void CGXCaptiveDateTimeCtrl::SetValueText(LPCTSTR pszText) {
  COleDateTime date(0.0);
  const CString text(pszText ? pszText : "");
  COleDateTime read;
  BOOL ok = !m_bNumericOnly && read.ParseDateTime(text, 0, LANG_USER_DEFAULT);
  if (!ok && !text.IsEmpty()) {
    const double v = std::strtod(text, nullptr);
    read = v;
    // strtod returns 0 for text that is no number, so a zero cannot be told from a failure and is
    // refused. A usable number counts days from 30 December 1899: in numeric-only mode, "36526" is
    // 1 January 2000.
    ok = v != 0 && std::isfinite(v) && read.GetStatus() == COleDateTime::valid;
  }
  if (ok) date = read;
  else if (m_nFormatKind != formatTime && m_nFormatKind != formatCustom) date = Today();
  SetDate(date);
}

void CGXCaptiveDateTimeCtrl::SetDate(const COleDateTime& date) {
  // Without a window the gadget only keeps the date: its fields are set here either way.
  if (SetDateTime(date)) UpdateGadgets(0xFFFF);
}

CGXCaptiveDateTimeCtrl::~CGXCaptiveDateTimeCtrl() {
  // Parked field sets belong to this object, both the records and the gadgets in them.
  for (ParsedFields* kept : m_kept) {
    for (INT_PTR i = 0; i < kept->fields.GetSize(); i++) delete kept->fields[i];
    delete kept;
  }
}

// Parks the current fields so that a return to this format needs no new parsing. Call it while
// m_nFormatKind and m_strPicture still describe these fields, because GetPicture supplies the key
// they are found by later.
void CGXCaptiveDateTimeCtrl::KeepFields() {
  auto* kept = new ParsedFields;
  kept->picture = GetPicture();
  kept->readOnly = m_dwReadOnly;
  kept->present = m_dwFieldsPresent;
  kept->font = m_hMeasuredFont;
  kept->sizes.swap(m_sizes);
  for (INT_PTR i = m_nFirstField; i < m_gadgets.GetSize(); i++) kept->fields.Add(m_gadgets[i]);
  // Cut off only after the pointers are copied; from here on the parked record owns the gadgets.
  // Entries before m_nFirstField stay in place.
  m_gadgets.SetSize(m_nFirstField);
  // The newest goes to the front, so the eviction loop drops the one parked longest ago.
  m_kept.insert(m_kept.begin(), kept);
  // A few formats are kept: cells take turns among the formats of a screen, not among many.
  constexpr size_t kKept = 8;
  while (m_kept.size() > kKept) {
    ParsedFields* last = m_kept.back();
    for (INT_PTR i = 0; i < last->fields.GetSize(); i++) delete last->fields[i];
    delete last;
    m_kept.pop_back();
  }
}

// Switches the fields to a format by the cheapest route: keep them if the picture is the same,
// take a parked set if one fits, and parse only as a last resort.
void CGXCaptiveDateTimeCtrl::UseFormat(int nKind, const CString& sCustom) {
  const bool hasFields = m_gadgets.GetSize() > m_nFirstField;
  if (hasFields && nKind == m_nFormatKind && (nKind != formatCustom || sCustom == m_strPicture)) return;
  const CString oldPicture = GetPicture();
  const int oldKind = m_nFormatKind;
  const CString oldCustom = m_strPicture;
  m_nFormatKind = nKind;
  if (nKind == formatCustom) m_strPicture = sCustom;
  const CString picture = GetPicture();
  if (picture == oldPicture && hasFields) return;  // the same fields
  // KeepFields must see the old format, or the old fields would be parked under the new picture.
  // The new values are set again right after it.
  m_nFormatKind = oldKind, m_strPicture = oldCustom;
  if (hasFields) KeepFields();
  m_nFormatKind = nKind;
  if (nKind == formatCustom) m_strPicture = sCustom;
  for (size_t k = 0; k < m_kept.size(); k++) {
    ParsedFields* kept = m_kept[k];
    // A set fits only if it was also built under the same read-only mask.
    if (kept->picture != picture || kept->readOnly != m_dwReadOnly) continue;
    for (INT_PTR i = 0; i < kept->fields.GetSize(); i++) m_gadgets.Add(kept->fields[i]);
    m_dwFieldsPresent = kept->present;
    m_hMeasuredFont = kept->font;
    m_sizes.swap(kept->sizes);
    m_kept.erase(m_kept.begin() + (std::ptrdiff_t)k);
    // Deletes just the record; its gadgets now belong to m_gadgets again.
    delete kept;
    m_nScrollOffset = 0;
    // The old index refers to the replaced fields, so the focus goes to the first focusable one,
    // or to the first field if none is.
    m_nCurrent = FindFocusable(m_nFirstField, 1);
    if (m_nCurrent < 0) m_nCurrent = m_nFirstField;
    // The reused fields still hold the values they had when parked and need the current date.
    UpdateGadgets(GXDT_ALL_FIELDS);
    return;
  }
  m_hMeasuredFont = nullptr;
  m_sizes.clear();
  ParseFormat();
}

// The cached sizes hold for one font and one number of gadgets. When either differs the vector
// comes back empty, and the fields have to be measured again.
std::vector<CSize>& CGXCaptiveDateTimeCtrl::MeasuredSizes(HFONT hFont) {
  if (hFont != m_hMeasuredFont || m_sizes.size() != (size_t)m_gadgets.GetSize()) {
    m_hMeasuredFont = hFont;
    m_sizes.clear();
  }
  return m_sizes;
}

// ---- construction ---------------------------------------------------------------------------------------------------

CGXDateTimeCtrl::CGXDateTimeCtrl(CGXGridCore* pGrid, UINT nID) : CGXWindowCell(pGrid, nID), m_nCtrlID(nID) {}

CGXDateTimeCtrl::~CGXDateTimeCtrl() {
  if (m_formatGadget.m_hWnd) m_formatGadget.DestroyWindow();
  if (m_drawGadget.m_hWnd) m_drawGadget.DestroyWindow();
  if (m_hWnd) DestroyWindow();
  // Deleted after the windows are gone, so none of them is left with a destroyed font.
  delete m_pEditFont;
}

BOOL CGXDateTimeCtrl::CreateControl(DWORD dwStyle, const RECT* pRect) {
  CWnd* grid = GetGridWnd();
  // Made before its grid has a window: the style waits for the first set-up or drawing.
  if (!grid || !grid->GetSafeHwnd()) {
    // SetupForCell passes this style to CreateControl again when it finds no window.
    m_dwPendingStyle = dwStyle;
    return FALSE;
  }
  const DWORD style = dwStyle | WS_CHILD | WS_TABSTOP;
  const CRect parked(30000, 30000, 30500, 30100);
  // The two helper gadgets take the ids right after the control's own, so three consecutive ids
  // must be free in the grid window. They sit far outside the usual client area.
  if (!m_formatGadget.Create(0, style, parked, grid, m_nCtrlID + 1)) return FALSE;
  if (!m_drawGadget.Create(0, style, parked, grid, m_nCtrlID + 2)) return FALSE;
  return Create(0, style, pRect ? *pRect : CRect(0, 0, 0, 0), grid, m_nCtrlID);
}

void CGXDateTimeCtrl::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CString choices;
  GxLoadStringOrThrow(choices, GX_IDS_DT_FIELD_CHOICES);
  CGXStyle checkList;
  checkList.SetControlId(GX_CONTROL_CHECKLIST_COMBO).SetChoicesList(choices);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_NOEDIT_FIELDS, &checkList);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_MIN);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_MAX);
  // The choices in a tabbed combo: value column 1, display column 0, one column shown, as the shipped layout has it.
  CGXStyle tabbed;
  tabbed.SetControlId(GX_CONTROL_TABBED_COMBO)
      .SetUserAttribute(GX_ATTR_TABLIST_KEYCOL, "1")
      .SetUserAttribute(GX_ATTR_TABLIST_TEXTCOL, "0")
      .SetUserAttribute(GX_ATTR_TABLIST_SHOWALLCOLS, "0");
  GxLoadStringOrThrow(choices, GX_IDS_DT_RANGE_CHOICES);
  // The same style object serves both tabbed combos, so its choice list must be replaced before
  // each registration.
  tabbed.SetChoicesList(choices);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_RANGE_MODE, &tabbed);
  GxLoadStringOrThrow(choices, GX_IDS_DT_FORMAT_CHOICES);
  tabbed.SetChoicesList(choices);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_FORMAT_TYPE, &tabbed);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_CUSTOM_FORMAT);
  CGXStyle check;
  check.SetControlId(GX_CONTROL_CHECKBOX_3D).SetVerticalAlignment(DT_VCENTER).SetHorizontalAlignment(DT_CENTER);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_AUTO_ADVANCE, &check);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_NUMERIC_ONLY);
  pStylesMap->AddUserAttribute(GX_ATTR_DT_PRECISION);
}

const GX_CONTROL_CLASS* CGXDateTimeCtrl::GetControlClass() const { return &classCGXDateTimeCtrl; }
void CGXDateTimeCtrl::ShowInCell(BOOL bShow) { m_bShownInCell = bShow; }

// ---- reading values -------------------------------------------------------------------------------------------------

BOOL CGXDateTimeCtrl::ReadDate(const CString& sText, BOOL bNumericOnly, COleDateTime& date) {
  // On failure date is left untouched, which lets callers preset a fallback value.
  COleDateTime read;
  if (!bNumericOnly && read.ParseDateTime(sText, 0, LANG_USER_DEFAULT)) {
    date = read;
    return TRUE;
  }
  if (sText.IsEmpty()) return FALSE;
  const double v = std::strtod(sText, nullptr);
  // A bare "0" is refused because strtod gives the same result for text that is not a number.
  if (v == 0 || !std::isfinite(v)) return FALSE;
  read = v;
  // A day count outside 1 January 100 .. 31 December 9999 is no date.
  if (read.GetStatus() != COleDateTime::valid) return FALSE;
  date = read;
  return TRUE;
}

// Picks the format in this order: an explicit custom type uses the custom picture, any other
// included type is used as it is, a custom picture without a type counts as custom, and with
// neither the cell shows a short date. The result tells whether the format has a date part.
BOOL CGXDateTimeCtrl::ApplyStyleFormat(CGXBDateTimeCtrl* pTarget, const CGXStyle& style) {
  const LONG raw = AttrLong(style, GX_ATTR_DT_FORMAT_TYPE, 0);
  // Larger numbers are cut to 4 here; negative ones become 0 where the kind is set.
  const int type = raw > 4 ? 4 : (int)raw;
  const CString custom = AttrText(style, GX_ATTR_DT_CUSTOM_FORMAT);
  // Parsing a format rebuilds every field: skipped when the target has that format already.
  auto* captive = dynamic_cast<CGXCaptiveDateTimeCtrl*>(pTarget);
  auto setKind = [pTarget, captive](int kind) {
    if (captive) captive->UseFormat(kind, CString());
    else if (pTarget->GetFormatKind() != kind || kind == formatCustom) pTarget->SetFormat(kind);
  };
  auto setCustom = [pTarget, captive](const CString& picture) {
    if (captive) captive->UseFormat(formatCustom, picture);
    else if (pTarget->GetFormatKind() != formatCustom || pTarget->m_strPicture != picture) pTarget->SetFormat(picture);
  };
  if (type == formatCustom) setCustom(custom);
  else if (style.GetIncludeUserAttribute(GX_ATTR_DT_FORMAT_TYPE)) setKind(std::max(type, 0));
  else if (!custom.IsEmpty()) setCustom(custom);
  else setKind(formatShortDate);
  const DWORD dateFields = GXDT_DAY | GXDT_WEEKDAY | GXDT_MONTH | GXDT_MONTHNAME | GXDT_YEAR2 | GXDT_YEAR4;
  // Reads this control's own fields, not those of pTarget, so the result means something only when
  // pTarget is this control. SetupForCell and StoreStyle call it that way; the calls for
  // m_formatGadget ignore it.
  if ((raw < 1 || raw == 3) && !(m_dwFieldsPresent & dateFields)) return FALSE;
  return TRUE;
}

// ---- set-up and values of the active cell ---------------------------------------------------------------------------

void CGXDateTimeCtrl::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXStatic::SetupForCell(nRow, nCol);
  if (!m_hWnd) CreateControl(m_dwPendingStyle, CRect(0, 0, 1, 1));
  const CGXStyle& style = *GetCachedStyle();
  // The attribute holds a bit mask written as a decimal number; a missing one gives 0, which names
  // no read-only field.
  SetReadOnlyFields((DWORD)std::strtoul(AttrText(style, GX_ATTR_DT_NOEDIT_FIELDS), nullptr, 10));
  m_bHasDatePart = ApplyStyleFormat(this, style);
  m_bNumericOnly = AttrLong(style, GX_ATTR_DT_NUMERIC_ONLY, 0) != 0;
  // Needs the format, m_bHasDatePart and m_bNumericOnly from the lines above: they decide how the
  // text is read and what replaces a value that cannot be read.
  SetValue(ValueOf(style));
  m_nPrecision = PrecisionOf(style);
  // The limits default to the full range of an OLE date; a missing or unreadable attribute leaves
  // them so.
  COleDateTime minimum(100, 1, 1, 0, 0, 0), maximum(9999, 12, 31, 0, 0, 0), read;
  if (ReadDate(AttrText(style, GX_ATTR_DT_MIN), m_bNumericOnly, read)) minimum = read;
  if (ReadDate(AttrText(style, GX_ATTR_DT_MAX), m_bNumericOnly, read)) maximum = read;
  // The cell's mode 0 compares date and time; the gadget's mode 0 would check nothing.
  const LONG mode = AttrLong(style, GX_ATTR_DT_RANGE_MODE, 0);
  SetRange(minimum, maximum, mode == 0 ? 3 : (int)mode);
  m_bAutoAdvance = AttrLong(style, GX_ATTR_DT_AUTO_ADVANCE, 1) != 0;
  CGXGridParam* param = m_pGrid->GetParam();
  // With the activate-at-once option the editor appears immediately, unless NotifyStartEditing
  // refuses.
  if (m_hWnd && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateAtOnce) && NotifyStartEditing())
    ShowInCell(TRUE);
  // Must stay last: OnChanging sets the flag, and loading a cell must not count as an edit that
  // StoreValue would write back.
  SetModify(FALSE);
}

void CGXDateTimeCtrl::SetValue(LPCTSTR pszValue) {
  if (!m_hWnd) return;
  COleDateTime date(0.0);
  if (!ReadDate(pszValue ? pszValue : "", m_bNumericOnly, date)) {
    // An unreadable or empty value becomes day 0 in a cell that shows only a time, and today's
    // date at midnight in the others.
    if (m_nFormatKind == formatTime || (m_nFormatKind == formatCustom && !m_bHasDatePart)) date = 0.0;
    else date = Today();
  }
  SetDateTime(date);
  NotifyTextChanged();
}

// Puts text into the active editor. Empty text sets day 0; any other must pass validation and
// parse as a date, and a bare day count gets no second reading here. Refused text leaves the date
// unchanged, though the editor is already shown by then.
void CGXDateTimeCtrl::SetValueToGrid(const CString& sText) {
  if (!m_bIsActive || !m_hWnd) return;
  if (!IsShownInCell()) ShowInCell(TRUE);
  COleDateTime date(0.0);
  if (!sText.IsEmpty() && (!ValidateWindowText(sText) || !date.ParseDateTime(sText, 0, LANG_USER_DEFAULT))) return;
  SetDateTime(date);
  // A value put into the editor is the user's change: it is stored when the cell is left.
  SetModify(TRUE);
  NotifyTextChanged();
}

BOOL CGXDateTimeCtrl::GetValue(CString& sValue) {
  // Without an edit the base class supplies the value, so the text is not rewritten in another
  // date format.
  if (!m_bIsActive || !GetModify()) return CGXStatic::GetValue(sValue);
  if (m_bValueMode) sValue = m_value.Format(0, LANG_USER_DEFAULT);
  else GxFormatDateTime(sValue, m_value, "%#c");
  return TRUE;
}

void CGXDateTimeCtrl::GetCurrentText(CString& sText) {
  if (!m_bIsActive || !GetModify()) {
    CGXStatic::GetCurrentText(sText);
    return;
  }
  // The edited date goes through text and the format gadget, so it reads just as the cell would
  // show it.
  FormatValueText(sText, m_nRow, m_nCol, m_value.Format(0, LANG_USER_DEFAULT), *GetCachedStyle());
}

BOOL CGXDateTimeCtrl::StoreValue() {
  CString text;
  // Having nothing to store counts as success. The text is fetched here, before the editor is
  // hidden, and FALSE is left for a refusal by the grid.
  if (!m_pStyle || !GetModify() || !GetValue(text)) return TRUE;
  ShowInCell(FALSE);
  return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, gxOverride, gxStoreCell, kUpdateInvalidate);
}

BOOL CGXDateTimeCtrl::ValidateValue() {
  // A field in the middle of typing gives up the focus first, so the base class does not check a
  // half-finished entry.
  if (m_dwState & GXDT_TYPING)
    if (CGXBDTGadget* field = GetCurrentGadget()) field->SetFocus(FALSE);
  return CGXStatic::ValidateValue();
}

BOOL CGXDateTimeCtrl::NotifyStartEditing() {
  if (!CGXStatic::NotifyStartEditing()) return FALSE;
  RepairFocusField();
  return TRUE;
}

// Ensures that the current field can take input, then gives it the focus flag and clears the flag
// on the others. GetSelectedText and the replace code rely on that single focused field. If no
// field is focusable, m_nCurrent stays as it was.
void CGXDateTimeCtrl::RepairFocusField() {
  const CGXBDTGadget* current = GetCurrentGadget();
  if (!current || !(current->GetStyle() & GXDT_FOCUSABLE) || m_nCurrent < m_nFirstField) {
    const int first = FindFocusable(m_nFirstField, 1);
    if (first >= 0) m_nCurrent = first;
  }
  for (INT_PTR i = 0; i < m_gadgets.GetSize(); i++) m_gadgets.Gadget(i)->SetFocus(i == m_nCurrent);
}

void CGXDateTimeCtrl::SetFocusField(int nIndex) {
  if (nIndex < 0 || nIndex >= m_gadgets.GetSize()) return;
  m_nCurrent = nIndex;
  // An index that is in range but not focusable is replaced here by the first focusable field.
  RepairFocusField();
  ScrollIntoView(GetCurrentGadget());
}

// ---- showing values -------------------------------------------------------------------------------------------------

SIZE& CGXDateTimeCtrl::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  CGXStatic::AddBorderToSize(size, cx, cy, style);
  size.cx += 5;
  return size;
}

// Joins the texts of the format gadget's fields. A null pszValue stands for the style's own value.
// FALSE with an empty result means that there is no value or that it cannot be read as a date.
BOOL CGXDateTimeCtrl::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue, const CGXStyle& style) {
  sResult.Empty();
  const CString text = pszValue ? CString(pszValue) : ValueOf(style);
  if (text.IsEmpty()) return FALSE;
  ApplyStyleFormat(&m_formatGadget, style);
  COleDateTime date;
  if (!ReadDate(text, FALSE, date)) return FALSE;
  m_formatGadget.SetDate(date);
  // Separators are fields too: "07", "/", "04", "/" and "2024" join to "07/04/2024".
  for (INT_PTR i = 0; i < m_formatGadget.m_gadgets.GetSize(); i++) sResult += FieldText(m_formatGadget.m_gadgets.Gadget(i));
  return TRUE;
}

// Measures the fields side by side: widths add up, and the height is that of the tallest field but
// at least one line of the font. Fields 14, 4 and 14 wide give 32 before the border is added.
SIZE& CGXDateTimeCtrl::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                       const CGXStyle* pStandardStyle, BOOL) {
  size = SIZE{0, 0};
  ApplyStyleFormat(&m_formatGadget, style);
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  COleDateTime date;
  if (ReadDate(ValueOf(style), FALSE, date)) {
    m_formatGadget.SetDate(date);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    size.cy = tm.tmHeight + tm.tmExternalLeading + 1;
    for (INT_PTR i = 0; i < m_formatGadget.m_gadgets.GetSize(); i++) {
      CGXBDTGadget* g = m_formatGadget.m_gadgets.Gadget(i);
      g->CalcSize(pDC);
      size.cx += g->GetRect()->Width();
      size.cy = std::max<LONG>(size.cy, g->GetRect()->Height());
    }
  }
  // Restored before the early return below, so the caller gets its device context back with the
  // old font in either case.
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  // A cell without a readable date reports 0 x 0, with no border added.
  if (size.cx == 0 && size.cy == 0) return size;
  return AddBorderToSize(size, size.cx, size.cy, style);
}

BOOL CGXDateTimeCtrl::GetStyleValueText(ROWCOL, ROWCOL, LPARAM, const CGXStyle& style, CString& sText) {
  sText = ValueOf(style);
  if (sText.IsEmpty()) return TRUE;
  ApplyStyleFormat(&m_formatGadget, style);
  COleDateTime date;
  // Date text becomes a day count with six decimals: noon on 1 January 2000 gives "36526.500000".
  // Text that does not parse is passed on unchanged.
  if (date.ParseDateTime(sText, 0, LANG_USER_DEFAULT)) sText.Format("%f", (double)date);
  return TRUE;
}

// ---- text typed or pasted into a cell -------------------------------------------------------------------------------

int CGXDateTimeCtrl::PrecisionOf(const CGXStyle& style) {
  // Significant digits of a stored day count, held between 13 and 15: a missing attribute gives
  // 13, and 20 gives 15.
  return (int)std::clamp<LONG>(AttrLong(style, GX_ATTR_DT_PRECISION, 13), 13, 15);
}

CString CGXDateTimeCtrl::AcceptedText(const COleDateTime& date, const CGXStyle& style) const {
  // A day count of 0 (midnight of a time-only cell) keeps its text: "0" would read back as no value.
  if (!m_bValueMode || (double)date == 0.0) return date.Format(0, LANG_USER_DEFAULT);
  char buf[64];
  // Writes a point as the decimal sign whatever the locale, for example "36526.75". to_chars adds
  // no terminator, so one byte of the buffer is held back for it.
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, (double)date, std::chars_format::general,
                                  PrecisionOf(style));
  *res.ptr = '\0';
  return buf;
}

// Cuts text at blanks, line ends and the separator, which may be longer than one character. Empty
// pieces are dropped: with "/" as separator, "12/ 5//2024" gives 12, 5 and 2024.
BOOL CGXDateTimeCtrl::SplitValueText(const CString& sText, const CGXStyle&, CStringArray& pieces) {
  pieces.RemoveAll();
  CString piece;
  const int n = sText.GetLength();
  // Runs one step past the last character so that the final piece is stored as well.
  for (int i = 0; i <= n; i++) {
    const bool sep = !m_sSeparator.IsEmpty() && i < n && sText.Mid(i, m_sSeparator.GetLength()) == m_sSeparator;
    if (i == n || sText[i] == '\r' || sText[i] == '\n' || sText[i] == ' ' || sep) {
      if (!piece.IsEmpty()) pieces.Add(piece);
      piece.Empty();
      // The loop's own increment skips the separator's last character.
      if (sep) i += m_sSeparator.GetLength() - 1;
    } else {
      piece += sText[i];
    }
  }
  return pieces.GetSize() > 0;
}

// Turns typed or pasted text into the text to store. What does not parse as a whole is split, and
// the pieces fill the numeric and list fields from left to right. The result is TRUE in every
// case; text with no pieces in it stays as it was.
BOOL CGXDateTimeCtrl::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  if (sText.IsEmpty()) return TRUE;
  COleDateTime date;
  // A text that parses is a date, midnight of 30 December 1899 (day count 0) included.
  if (date.ParseDateTime(sText, 0, LANG_USER_DEFAULT)) {
    m_formatGadget.SetDate(date);
    sText = AcceptedText(date, style);
    return TRUE;
  }
  CStringArray pieces;
  if (!SplitValueText(sText, style, pieces)) return TRUE;
  ApplyStyleFormat(&m_formatGadget, style);
  // The pieces go into a cleared gadget, never into the date of the cell it showed last.
  m_formatGadget.m_bNumericOnly = FALSE;
  m_formatGadget.SetValueText("");
  INT_PTR k = 0;
  // Separator fields use up no piece. Pieces 7 and 4 in a month/day/year format set month and day,
  // and the year stays as the cleared gadget has it. Surplus pieces are ignored.
  for (INT_PTR i = 0; i < m_formatGadget.m_gadgets.GetSize() && k < pieces.GetSize(); i++) {
    CGXBDTGadget* g = m_formatGadget.m_gadgets.Gadget(i);
    if (dynamic_cast<CGXBDTNumericGadget*>(g)) {
      const int v = ClampedInt(pieces[k++]);
      // The test comes first, so a number the field refuses is dropped and the field keeps its
      // value.
      if (m_formatGadget.ChangeField(GXDT_OP_TEST, g->GetID(), v)) m_formatGadget.ChangeField(GXDT_OP_SET, g->GetID(), v);
    } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(g)) {
      list->Search(0, pieces[k++]);
    }
  }
  sText = AcceptedText(m_formatGadget.GetDateTime(), style);
  return TRUE;
}

// ---- styles ---------------------------------------------------------------------------------------------------------

BOOL CGXDateTimeCtrl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                                 const CGXStyle* pOldStyle) {
  const BOOL stored = CGXStatic::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  // Only a successful store into the current cell with one of these two modes can affect the open
  // editor.
  if (!stored || (mt != gxOverride && mt != gxApplyNew) || !m_pGrid->IsCurrentCell(nRow, nCol) || !pStyle)
    return stored;
  // A new control type or value makes the editor out of date, so it is closed. A value arriving
  // while the modify flag is set is taken as the editor's own, as when StoreValue writes it, and
  // leaves the editor open.
  if (pStyle->GetIncludeControlId() || (pStyle->GetIncludeValue() && !GetModify())) {
    if (m_bIsActive) Deactivate();
  } else if (m_bIsActive && (pStyle->GetIncludeUserAttribute(GX_ATTR_DT_NOEDIT_FIELDS) ||
                             pStyle->GetIncludeUserAttribute(GX_ATTR_DT_FORMAT_TYPE) ||
                             pStyle->GetIncludeUserAttribute(GX_ATTR_DT_CUSTOM_FORMAT))) {
    const CGXStyle& style = *GetCachedStyle();
    // Changed format attributes rebuild the fields in place. The focus is repaired afterwards
    // because its index may no longer name a focusable field.
    SetReadOnlyFields((DWORD)std::strtoul(AttrText(style, GX_ATTR_DT_NOEDIT_FIELDS), nullptr, 10));
    m_bHasDatePart = ApplyStyleFormat(this, style);
    RepairFocusField();
  }
  return stored;
}

// ---- change hooks of the gadget -------------------------------------------------------------------------------------

void CGXDateTimeCtrl::ResetFindState() {
  // FindText rejects an empty search text, so clearing the remembered one is enough to prevent a
  // resume.
  m_nFindRow = m_nFindCol = 0x7FFFFFFF;
  m_sFindText.Empty();
}

// Runs before a change, and FALSE refuses it for a read-only cell. The remembered find position is
// dropped in either case.
BOOL CGXDateTimeCtrl::OnChanging() {
  ResetFindState();
  const CGXStyle* style = m_bIsActive ? GetCachedStyle() : m_pStyle;
  if (style && style->GetIncludeReadOnly() && style->GetReadOnly()) return FALSE;
  SetModify(TRUE);
  return TRUE;
}

void CGXDateTimeCtrl::OnChanged() {
  Refresh();
  // The display is refreshed regardless, but a text change is reported only while the modify flag
  // is set.
  if (GetModify()) NotifyTextChanged();
}

BOOL CGXDateTimeCtrl::OnValidate(const COleDateTime&) { return OnChanging(); }
void CGXDateTimeCtrl::NotifyChanged() { OnChanged(); }

// ---- find and replace -----------------------------------------------------------------------------------------------

BOOL CGXDateTimeCtrl::FieldMatches(CGXBDTGadget* pField, const CString& sFind, BOOL bCase, BOOL bWhole) const {
  if (sFind.IsEmpty()) return FALSE;
  if (dynamic_cast<CGXBDTNumericGadget*>(pField)) {
    if (bWhole) {
      CString text;
      text.Format("%d", pField->GetValue());
      // Whole matches compare text, so "07" does not match a field with the value 7, while the
      // looser test below accepts it.
      return text == sFind;
    }
    return sFind[0] >= '0' && sFind[0] <= '9' && std::strtol(sFind, nullptr, 10) == pField->GetValue();
  }
  if (auto* list = dynamic_cast<CGXBDTListGadget*>(pField)) {
    const int i = list->GetValue();
    if (i < 0 || i >= list->m_entries.GetSize()) return FALSE;
    CString item = list->m_entries[i];
    if (!bCase) item.MakeUpper();
    // Otherwise the start of the entry is enough: "JU" matches both "JUNE" and "JULY".
    return bWhole ? item == sFind : item.Left(sFind.GetLength()) == sFind;
  }
  return FALSE;
}

int CGXDateTimeCtrl::FindField(CGXBDateTimeCtrl& gadget, int nFrom, const CString& sFind, BOOL bCase,
                               BOOL bWhole) const {
  for (int i = std::max(nFrom, 0); i < gadget.m_gadgets.GetSize(); i++)
    if (FieldMatches(gadget.m_gadgets.Gadget(i), sFind, bCase, bWhole)) return i;
  return -1;
}

namespace {

// The cell's composed style for the length of a scope: the find state's, or a scratch style of the grid.
class ComposedStyle {
public:
  ComposedStyle(CGXGridCore* grid, const GX_FINDREPLACE_STATE* state, ROWCOL row, ROWCOL col) : m_grid(grid) {
    if (state->m_pStyle) {
      // Borrowed from the find state and not released here.
      m_style = state->m_pStyle;
    } else {
      m_scratch = grid->TakeScratchStyle();
      grid->ComposeStyleRowCol(row, col, m_scratch);
      m_style = m_scratch;
    }
  }
  ~ComposedStyle() {
    // Only a style taken from the grid goes back to it.
    if (m_scratch) m_grid->ReleaseScratchStyle(m_scratch);
  }
  const CGXStyle& operator*() const { return *m_style; }

private:
  CGXGridCore* m_grid;
  CGXStyle* m_scratch = nullptr;
  const CGXStyle* m_style = nullptr;
};

}  // namespace

void CGXDateTimeCtrl::RememberHit(ROWCOL nRow, ROWCOL nCol, const CString& sFind, int nHit) {
  // Stores the index after the hit, where a repeated search in the same cell goes on.
  m_nFindRow = nRow, m_nFindCol = nCol, m_sFindText = sFind, m_nNextFindField = nHit + 1, m_bFindHit = TRUE;
}

int CGXDateTimeCtrl::FindInShownCell(const GX_FINDREPLACE_STATE& state, int nFrom) {
  // The shown editor is always searched with the loose match, for replacing as well.
  const int hit = FindField(*this, nFrom, state.strFindUpper, state.bCase, FALSE);
  if (hit < 0) {
    // Past the last field: the next search starts again at the first.
    if (m_bFindHit) {
      m_nNextFindField = 0;
      ResetFindState();
    }
    return -1;
  }
  RememberHit(m_nRow, m_nCol, state.strFindUpper, hit);
  SetFocusField(hit);
  return hit;
}

// Searches a cell that has no shown editor by loading its stored value into the format gadget. The
// returned index is later used in the real editor, which works because both build their fields
// from the same style.
int CGXDateTimeCtrl::FindInOtherCell(const GX_FINDREPLACE_STATE& state, ROWCOL nRow, ROWCOL nCol, BOOL bReplace) {
  ComposedStyle style(m_pGrid, &state, nRow, nCol);
  const CString value = ValueOf(*style);
  // When replacing, read-only cells count as having no match.
  if (value.IsEmpty() || (bReplace && ReadOnlyStyle(*style))) return -1;
  ApplyStyleFormat(&m_formatGadget, *style);
  COleDateTime date;
  if (!ReadDate(value, AttrLong(*style, GX_ATTR_DT_NUMERIC_ONLY, 0) != 0, date)) return -1;
  m_formatGadget.SetDate(date);
  // bReplace is passed as the whole-match flag, so a replacement needs a full match where a plain
  // search accepts a prefix.
  const int hit = FindField(m_formatGadget, 0, state.strFindUpper, state.bCase, bReplace);
  if (hit >= 0) RememberHit(nRow, nCol, state.strFindUpper, hit);
  return hit;
}

BOOL CGXDateTimeCtrl::GoToField(ROWCOL nRow, ROWCOL nCol, int nField) {
  return ShowFoundText(*this, nRow, nCol, GxFoundCellScroll::cellOnly, [&] { SetFocusField(nField); });
}

BOOL CGXDateTimeCtrl::FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state || state->strFindUpper.IsEmpty()) return FALSE;
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd) {
    // Resumes only for the same cell and text, and not when the caller asks for bCurrentPos. With
    // fields 1, "/", 1, "/" and 2024, searching for "1" hits indexes 0 and 2; the third search
    // fails and clears the position.
    const BOOL resume = m_bFindHit && m_nFindRow == nRow && m_nFindCol == nCol && m_sFindText == state->strFindUpper &&
                        !bCurrentPos;
    if (FindInShownCell(*state, resume ? m_nNextFindField : 0) < 0) return FALSE;
    Invalidate();
    return TRUE;
  }
  const int hit = FindInOtherCell(*state, nRow, nCol, FALSE);
  if (hit < 0) return FALSE;
  // Without bSetCell the hit is only reported and the current cell does not move.
  if (bSetCell) GoToField(nRow, nCol, hit);
  return TRUE;
}

// Both branches leave the matching field as the focus field, because ReplaceSelection writes to
// that one. The search starts at the first field here and does not resume.
BOOL CGXDateTimeCtrl::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state || state->strFindUpper.IsEmpty()) return FALSE;
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd) {
    if (FindInShownCell(*state, 0) < 0 || IsReadOnly()) return FALSE;
  } else {
    const int hit = FindInOtherCell(*state, nRow, nCol, TRUE);
    if (hit < 0 || !GoToField(nRow, nCol, hit)) return FALSE;
  }
  ReplaceSelection(state->strReplace);
  return TRUE;
}

void CGXDateTimeCtrl::ReplaceSelection(LPCTSTR pszText) {
  if (!m_bIsActive) return;
  // In the shown editor the selection is the focus field: the text becomes that field's value.
  CGXBDTGadget* field = IsShownInCell() && m_hWnd ? GetCurrentGadget() : nullptr;
  const CString text(pszText ? pszText : "");
  if (dynamic_cast<CGXBDTNumericGadget*>(field)) {
    const int v = ClampedInt(text);
    // Asks before setting, so a number the field refuses changes nothing. Text without digits
    // counts as 0.
    if (ChangeField(GXDT_OP_TEST, field->GetID(), v)) ChangeField(GXDT_OP_SET, field->GetID(), v);
  } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(field)) {
    list->Search(0, text);
  } else {
    // Reached when the editor is not shown or the focus field is neither numeric nor a list.
    CGXStatic::ReplaceSelection(pszText);
  }
}

// Returns the focused field's value. Numbers come without leading zeros, so a field showing "07"
// gives "7". With no focused field, or a list index outside the entries, the result is FALSE and
// the text is empty.
BOOL CGXDateTimeCtrl::GetSelectedText(CString& sText) {
  sText.Empty();
  if (!IsShownInCell() || m_gadgets.GetSize() == 0) return FALSE;
  for (INT_PTR i = 0; i < m_gadgets.GetSize(); i++) {
    CGXBDTGadget* g = m_gadgets.Gadget(i);
    if (!g->IsFocused()) continue;
    if (g->GetValue() == 0x7FFFFFFF) return FALSE;
    if (dynamic_cast<CGXBDTNumericGadget*>(g)) {
      sText.Format("%d", g->GetValue());
      return TRUE;
    }
    if (auto* list = dynamic_cast<CGXBDTListGadget*>(g)) {
      if (g->GetValue() < 0 || g->GetValue() >= list->m_entries.GetSize()) return FALSE;
      sText = list->m_entries[g->GetValue()];
      return TRUE;
    }
    return FALSE;
  }
  return FALSE;
}

BOOL CGXDateTimeCtrl::ReadOnlyStyle(const CGXStyle& style) {
  CGXGridParam* param = m_pGrid->GetParam();
  // With the parameter's read-only option off, nothing counts as read-only, whatever the grid or
  // the style says.
  if (!param || !param->m_bReadOnlyOption) return FALSE;
  return m_pGrid->IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly());
}

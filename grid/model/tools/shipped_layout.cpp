/*
 * Builds a complete grid parameter object in code, with its styles map, data, properties and print
 * device, and serializes it into a byte vector through a CArchive over a memory file.
 * GxStoreShippedLayout drives this: it installs the archive forms, puts its own font state in
 * scope, builds the tree and then stores it. The font state has to be in place before the first
 * style is built, because each font made here looks up its face index in the current state. The
 * order in which map entries are added matters as well, since it shapes the order of the map walk
 * and so the stored bytes.
 */
#include "grid/model/tools/shipped_layout.h"

#include <iterator>
#include <memory>
#include <utility>

#include "grid/model/param/data.h"
#include "grid/model/style/font_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/style/user_attribute.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {

// These ids end up inside the stored styles, so swapping one for a sibling changes the output.
// Note the variants chosen: kChoiceCombo is the zero-based form and kDropDownList is the
// window-based one.
constexpr WORD kStaticText = GX_CONTROL_STATIC, kHeader = GX_CONTROL_HEADER, kSpinEdit = GX_CONTROL_SPIN_EDIT,
               kCheckBox3d = GX_CONTROL_CHECKBOX_3D, kDropDownList = GX_CONTROL_WND_DROPDOWN_LIST,
               kChoiceCombo = GX_CONTROL_CHOICE_COMBO_ZERO_BASED, kTabbedCombo = GX_CONTROL_TABBED_COMBO,
               kCheckListCombo = GX_CONTROL_CHECKLIST_COMBO, kMaskedEdit = GX_CONTROL_MASK_EDIT;

// The control names in the order the control factory registers them. The styles map stores them in the order of
// its map walk (buckets ascending, the newest entry first in each), which the listing shows.
const std::pair<WORD, const char*> kControlNames[] = {
    {GX_CONTROL_EDIT, "Edit Control"},
    {GX_CONTROL_HEADER, "Header"},
    {GX_CONTROL_COMBO_TEXT_FIT, "ComboBox, text-fit"},
    {GX_CONTROL_COMBO_NO_TEXT_FIT, "ComboBox, no text-fit"},
    {GX_CONTROL_COMBO_ONE_BASED, "ComboBox, one-based"},
    {GX_CONTROL_COMBO_ZERO_BASED, "ComboBox, zero-based"},
    {GX_CONTROL_CHOICE_COMBO_ONE_BASED, "Combo, disp.choice, 1-base"},
    {GX_CONTROL_CHOICE_COMBO_ZERO_BASED, "Combo, disp.choice, 0-base"},
    {GX_CONTROL_WND_COMBO, "MFC ComboBox"},
    {GX_CONTROL_WND_DROPDOWN_LIST, "MFC DropDownList"},
    {GX_CONTROL_LISTBOX, "Listbox"},
    {GX_CONTROL_STATIC, "Static Text"},
    {GX_CONTROL_PUSHBUTTON, "Pushbutton"},
    {GX_CONTROL_RADIO, "Radio Buttons"},
    {GX_CONTROL_RADIO_3D, "Radio Buttons, 3d-Effect"},
    {GX_CONTROL_CHECKBOX, "Checkbox, 1/0"},
    {GX_CONTROL_CHECKBOX_3D, "Checkbox, 3d-Effect"},
    {GX_CONTROL_CHECKBOX_EX, "Checkbox with modify state"},
    {GX_CONTROL_CHECKBOX_3D_EX, "3D Checkbox with modify state"},
    {GX_CONTROL_RADIO_EX, "Radio Buttons, with active state"},
    {GX_CONTROL_RADIO_3D_EX, "Radio Buttons, 3d-Effect and active state"},
    {GX_CONTROL_MASK_EDIT, "Masked Edit"},
    {GX_CONTROL_PROGRESS, "Progressbar"},
    {GX_CONTROL_PASSWORD, "Password Edit"},
    {GX_CONTROL_TABBED_WND_COMBO, "Tabbed MFC ComboBox"},
    {GX_CONTROL_TABBED_WND_DROPDOWN_LIST, "Tabbed MFC DropDownList"},
    {GX_CONTROL_TABBED_COMBO, "Tabbed ComboBox"},
    {GX_CONTROL_RICH_EDIT, "Rich Edit"},
    {GX_CONTROL_CHECKLIST_COMBO, "Dropdown CheckListBox"},
    {GX_CONTROL_SPIN_EDIT, "Spin Edit"},
    {GX_CONTROL_HOTSPOT_EDIT, "Hotspot Edit"},
    {GX_CONTROL_SCROLL_EDIT, "Edit Control, Scrollbar"},
    {GX_CONTROL_DATETIME_CALENDAR, "Date Time Control with popup calendar"},
    {GX_CONTROL_DATETIME, "Date time control without calendar"},
    {GX_CONTROL_CURRENCY, "Currency control"},
    {GX_CONTROL_BITMAP, "Dao bitmap control"},
    {GX_CONTROL_OBJECT_PREVIEW, "Dao object preview control"},
};

// The user-attribute entries in their stored order. They are entered from the last to the first, so that the map
// walk gives this order back.
const WORD kUserAttributeIds[] = {52792, 52568, 51022, 51023, 51020, 51019, 51016, 51021, 51015, 51014, 51010,
                                  51011, 51012, 51013, 51039, 51038, 51037, 51036, 51035, 51034, 51033, 51031,
                                  51030, 51029, 51028, 51027, 51025, 51026, 51024, 51045, 51054, 51050, 51049,
                                  51048, 51047, 51046, 51044, 51055, 51057};

// The listing's face bytes: variable pitch, roman family, Cyrillic character set.
CGXFont TimesNewRoman(double dPoints, LONG nWeight) {
  CGXFont font;
  // The index belongs to the font state current at this call, so a font made outside the scope
  // opened in GxStoreShippedLayout would refer to another table. 18 is FF_ROMAN (16) plus
  // VARIABLE_PITCH (2), and 204 is RUSSIAN_CHARSET.
  font.SetFaceIndex(GXGetFontState()->LookupFaceIndex("Times New Roman", 18, 204));
  font.SetSize(dPoints).SetWeight(nWeight);
  return font;
}

// Passes 0 as the third argument of Set. The Standard style needs 4 there and a background colour
// too, so it builds its interior by hand.
CGXBrush SolidBrush(COLORREF color) {
  CGXBrush brush;
  brush.Set(BS_SOLID, color, 0);
  return brush;
}

// Stores the style and enters its id in the reverse maps by name and by resource id. A resourceId
// of 0 means the style has none: the last argument of StoreBaseStyle becomes 0 and the resource
// map is left alone. Column Header, for example, gives 52770 -> 1 in that map, while Error appears
// by name alone.
void AddBaseStyle(CGXStylesMap& map, WORD id, const char* name, UINT resourceId, const CGXStyle& style) {
  map.StoreBaseStyle(id, style, name, resourceId, resourceId ? 1 : 0);
  // The id itself is kept in the pointer-sized value; nothing is allocated. Standard has id 0, so
  // its value is a null pointer, and a null value here must not be read as a missing entry.
  map.m_NameMap.SetAt(name, (void*)(UINT_PTR)id);
  if (resourceId) map.m_ResourceIdMap.SetAt((WORD)resourceId, (void*)(UINT_PTR)id);
}

// The base styles (Standard, Column Header, Row Header, Disabled, Normal, Error, Icon) and the map's own ids.
void AddShippedBaseStyles(CGXStylesMap& map) {
  CGXStyle standard;
  CGXBrush interior;
  interior.Set(BS_SOLID, RGB(192, 192, 192), 4);
  interior.SetBkColor(RGB(192, 192, 192));
  interior.SetPattern(30);
  // Comes last so that the brush ends as BS_SOLID whatever the pattern call left in its style.
  interior.SetStyle(BS_SOLID);
  CGXFont standardFont = TimesNewRoman(11, 400);
  // The orientation and the three flags are set explicitly for this font alone; the header fonts
  // keep them as TimesNewRoman returned them.
  standardFont.SetOrientation(0).SetItalic(FALSE).SetUnderline(FALSE).SetStrikeOut(FALSE);
  // A COLORREF is laid out as 0x00BBGGRR, so the text colour 0x010000 is blue 1 with no red or
  // green: nearly black, yet not equal to RGB(0, 0, 0).
  standard.SetHorizontalAlignment(DT_RIGHT)
      .SetVerticalAlignment(DT_TOP)
      .SetReadOnly(FALSE)
      .SetControlId(kStaticText)
      .SetInterior(interior)
      .SetTextColor(0x010000)
      .SetWrapText(TRUE)
      .SetAllowEnter(FALSE)
      .SetFont(standardFont, gxCopy)
      .SetValue("")
      .SetChoicesList("")
      .SetVerticalScrollbar(FALSE)
      .SetMaxLength(0)
      .SetEnabled(FALSE)
      .SetTriState(FALSE)
      .SetDraw3dFrame(0)
      .SetAutoSize(FALSE)
      .SetItemData(0)
      .SetFloatCell(TRUE)
      .SetFloodCell(TRUE)
      .SetMergeCell(0)
      .SetFormat(0)
      .SetPlaces(13);
  standard.SetUserAttribute(GX_ATTR_ELLIPSIS_MODE, new CGXEllipseUserAttribute(1));
  AddBaseStyle(map, 0, "Standard", 52768, standard);

  CGXStyle colHeader;
  // The interior 0xA4A0A0 reads as red 160, green 160, blue 164 in COLORREF order. The font is a
  // point larger than Standard's and bold (700 against 400).
  colHeader.SetHorizontalAlignment(DT_CENTER)
      .SetVerticalAlignment(DT_VCENTER)
      .SetControlId(kHeader)
      .SetInterior(SolidBrush(0xA4A0A0))
      .SetWrapText(TRUE)
      .SetFont(TimesNewRoman(12, 700), gxCopy)
      .SetDraw3dFrame(0)
      .SetAutoSize(TRUE);
  AddBaseStyle(map, 1, "Column Header", 52770, colHeader);

  CGXStyle rowHeader;
  // Differs from the column header in more than alignment: it allows Enter, uses frame value 3
  // instead of 0, and sets no vertical alignment.
  rowHeader.SetHorizontalAlignment(DT_LEFT)
      .SetControlId(kHeader)
      .SetInterior(SolidBrush(RGB(192, 192, 192)))
      .SetWrapText(TRUE)
      .SetAllowEnter(TRUE)
      .SetFont(TimesNewRoman(11, 400), gxCopy)
      .SetDraw3dFrame(3)
      .SetAutoSize(TRUE);
  AddBaseStyle(map, 2, "Row Header", 52769, rowHeader);

  CGXStyle disabled;
  CGXBrush disabledBrush = SolidBrush(RGB(192, 192, 192));
  disabledBrush.SetPattern(0);
  disabled.SetControlId(kStaticText).SetInterior(disabledBrush).SetDraw3dFrame(0);
  AddBaseStyle(map, 3, "Disabled", 0, disabled);

  CGXStyle normal;
  // 0x00FF00 is pure green in either byte order, unlike the colour of the Error style below.
  normal.SetHorizontalAlignment(DT_LEFT).SetTextColor(0x00FF00);
  AddBaseStyle(map, 4, "Normal", 0, normal);

  CGXStyle error;
  // Red, not blue: the lowest byte of a COLORREF is the red one.
  error.SetHorizontalAlignment(DT_LEFT).SetTextColor(0x0000FF);
  AddBaseStyle(map, 5, "Error", 0, error);

  CGXStyle icon;
  // Base style 0 is the id given to Standard above, so the two must change together.
  icon.SetHorizontalAlignment(DT_CENTER).SetBaseStyle(0);
  AddBaseStyle(map, 8, "Icon", 0, icon);
  // One past the highest id used above, which is 8; ids 6 and 7 stay unassigned. A lower value
  // could hand a new style an id that is already taken.
  map.m_wNextStyleId = 9;
  // These three ids have to match the ones passed to AddBaseStyle for Standard, Column Header and
  // Row Header.
  map.m_wStyleStandard = 0;
  map.m_wStyleColHeader = 1;
  map.m_wStyleRowHeader = 2;

}

// The style a user attribute's value cell takes in the attribute sheet.
CGXStyle UserAttributeStyle(WORD id) {
  // Starts from an empty style, and an id with no case, such as 51045, gets it back unchanged.
  // BuildStylesMap still makes an entry for such an id.
  CGXStyle s;
  switch (id) {
  case 52792:
    s.SetControlId(kDropDownList).SetChoicesList("No ellipse\nDotted....\nPound###");
    break;
  case 52568:
    s.SetControlId(kChoiceCombo).SetChoicesList("Left\nRight");
    break;
  case 51038:
  case 51037:
    // Two ids share this case and differ in the list alone. Each line holds a text, a tab and a
    // number, so the third line for 51038 is LongDate with 2.
    s.SetControlId(kTabbedCombo)
        .SetChoicesList(id == 51038 ? "Time\t0\nShortDate\t1\nLongDate\t2\nCustom\t3\nDateTime\t4\n"
                                    : "No Validation\t0\nTime\t1\nDate\t2\nDate and Time\t3\n");
    // The arguments are doubles on purpose of type: an integer literal could select another
    // constructor and change what is stored.
    s.SetUserAttribute(51028, new CGXUserAttribute(1.0));
    s.SetUserAttribute(51029, new CGXUserAttribute(0.0));
    s.SetUserAttribute(51030, new CGXUserAttribute(0.0));
    break;
  case 51034:
    s.SetControlId(kCheckListCombo)
        .SetChoicesList("No Edit\nFixed Year\nFixed Month\nFixed Day\nFixed Hour\nFixed Minute\nFixed Second");
    break;
  case 51048:
    // The newline after the last choice is part of the stored string. Some lists here end with one
    // and some do not, so evening them out would change the bytes.
    s.SetControlId(kChoiceCombo).SetChoicesList("($1)\n-$1\n$-1\n$1-\n(1$)\n-1$\n1-$\n1$-\n-1 $\n-$ 1\n$ 1-\n");
    break;
  case 51047:
    s.SetControlId(kChoiceCombo).SetChoicesList("$1\n1$\n$ 1\n1 $\n(1$)\n");
    break;
  case 51046:
    // The pattern string is a user attribute nested in the style that describes another user
    // attribute: 51023 inside the style for 51046.
    s.SetControlId(kMaskedEdit).SetUserAttribute(51023, "##AAAA#");
    break;
  case 51057:
    s.SetControlId(kChoiceCombo).SetChoicesList("Vertical\nHorizontal");
    break;
  case 51024:
    s.SetMaxLength(1);
    break;
  case 51010:
  case 51016:
  case 51030:
  case 51031:
  case 51044:
    s.SetControlId(kCheckBox3d).SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER);
    break;
  case 51011:
  case 51012:
  case 51014:
  case 51015:
  case 51021:
    s.SetControlId(kSpinEdit).SetWrapText(FALSE);
    break;
  case 51013:
  case 51022:
  case 51023:
    s.SetWrapText(TRUE).SetAutoSize(TRUE);
    break;
  default:
    break;
  }
  return s;
}

// Returns a heap object that BuildShippedLayout passes straight to SetStylesMap. The control names
// and attribute entries are heap objects as well, held by the maps as pointers.
CGXStylesMap* BuildStylesMap() {
  auto* map = new CGXStylesMap;
  map->m_sSection = "Styles";
  for (const auto& control : kControlNames) map->m_ControlNameMap.SetAt(control.first, new CString(control.second));
  AddShippedBaseStyles(*map);
  // 51057 goes in first and 52792 last. Of two ids that fall in one bucket, the one entered later
  // is walked first, which is the one standing earlier in the table.
  for (auto it = std::rbegin(kUserAttributeIds); it != std::rend(kUserAttributeIds); ++it) {
    const WORD id = *it;
    const CGXStyle s = UserAttributeStyle(id);
    auto* entry = new CGXStylesMap::UserAttributeEntry;
    entry->m_nId = id;
    entry->m_sName.Format("UA%u", (unsigned)id);
    // The style is a local of this loop pass, so the entry needs a heap copy of its own.
    entry->m_pStyle = s.Clone();
    map->m_UserAttrInfoMap.SetAt(id, entry);
  }
  return map;
}

CGXProperties* BuildProperties() {
  auto* p = new CGXProperties;
  p->m_adwColors[0] = RGB(128, 128, 128);
  p->m_adwColors[1] = RGB(0, 0, 0);
  p->m_adwColors[2] = RGB(255, 0, 0);
  p->m_adwColors[3] = RGB(255, 0, 0);
  // Keeps the low 24 bits of the system colour and puts 0xEF in the top byte: a button face of
  // 0xC0C0C0 gives 0xEFC0C0C0. The result follows whatever LookupSysColor returns at build time,
  // unlike the fixed colours above.
  p->m_adwColors[4] = 0xEF000000 | (LookupSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  p->m_bVerticalLines = TRUE;
  p->m_bHorizontalLines = TRUE;
  p->m_b3dHeader = FALSE;
  p->m_bMarkRowHeader = FALSE;
  p->m_bMarkColHeader = FALSE;
  p->m_sSection = "Grid";
  p->m_nScale = 100;
  // Frees entries the new object may already hold. Setting the same key below would otherwise
  // overwrite a pointer and lose its entry.
  GxDeleteWordMapValues<CGXProperties::UserPropertyEntry>(p->m_UserPropertyMap);
  auto* entry = new CGXProperties::UserPropertyEntry;
  entry->m_nId = CGXProperties::GX_PROPERTY_CURRENT_CELL_FRAME;
  entry->m_sName = "Current Cell.";
  entry->m_pStyle = new CGXStyle;
  // The value repeats the first choice letter for letter, full stop included, so that the text
  // names an item of the list.
  entry->m_pStyle->SetControlId(kDropDownList)
      .SetValue("Invert Thin.")
      .SetChoicesList("Invert Thin.\nInvert Thick.\nThin Border.\nThick Border.\nNo Border.");
  p->m_UserPropertyMap.SetAt(CGXProperties::GX_PROPERTY_CURRENT_CELL_FRAME, entry);
  p->m_bPrintVertLines = TRUE;
  p->m_bPrintHorzLines = TRUE;
  p->m_nPageOrder = 0;
  p->m_bBlackWhite = TRUE;
  p->m_bPrintRowHeaders = TRUE;
  p->m_bCenterVertical = FALSE;
  p->m_bCenterHorizontal = TRUE;
  p->m_nTopMargin = 144;
  p->m_nLeftMargin = 96;
  p->m_nRightMargin = 96;
  p->m_nBottomMargin = 144;
  p->m_bPrintFrame = TRUE;
  p->m_nDistHeader = 38;
  p->m_nDistFooter = 38;
  p->m_nFirstPage = -1;
  p->m_bPrintColHeaders = TRUE;
  p->m_wWord1 = 48;
  p->m_wWord2 = 0;
  return p;
}

CGXGridParam* BuildShippedLayout() {
  // The unique_ptr frees the half-built object if a later step throws; release at the end passes
  // it to the caller, who wraps it again.
  auto param = std::make_unique<CGXGridParam>();
  CGXGridParam& p = *param;
  p.m_bThumbTrack = TRUE;
  p.m_bReadOnlyOption = TRUE;
  p.m_bReadOnly = FALSE;
  p.m_bUndoEnabled = TRUE;
  p.m_nCellOption = 0;
  p.m_nCellOption2 = 0;
  p.m_bDragSelectedCols = FALSE;
  p.m_bDragSelectedRows = FALSE;
  p.m_nCoreOption = 0;
  p.m_nBackgroundOption = 0;
  p.m_bCountChangeCheck = TRUE;
  p.m_bSizeOption = TRUE;
  p.m_wAllowSelection = 162;
  p.m_wAllowRowResize = 176;
  p.m_wAllowColResize = 18;
  p.m_nDefaultColWidth = 15540;
  p.m_nDefaultRowHeight = 1136;
  p.m_wCurrentCellOption = 1;
  p.m_wCurrentCellFrameOption = 2;
  p.m_nResizeOption1 = 16;
  p.m_nResizeOption2 = 40;
  // Index 0 gets sizes of its own: row 0 is 1349 against the default of 1136, and column 0 is
  // 12070 against 15540.
  p.m_RowHeights.SetAt(0, 1349);
  p.m_ColWidths.SetAt(0, 12070);
  p.m_abArray1.Add(0);
  p.m_abArray2.Add(0);
  p.m_bMovementOption = TRUE;
  p.m_anInitOptions[0] = 0;
  p.m_anOptions16[1] = 1;
  p.m_wUndoOption = 4;
  p.m_nUndoLimit = 0;
  p.m_dwGridLineOption = 0;
  p.m_wGridLineOption = 0;

  p.SetStylesMap(BuildStylesMap(), TRUE);
  auto* data = new CGXData;
  data->m_nRows = 1;
  data->m_nCols = 8;
  // The arrays have more slots than the grid has rows and columns: 31 against 1 row and 11 against
  // 8 columns. No styles are put in them here.
  data->m_apapCellStyle.SetSize(31);
  data->m_apRowBaseStyles.SetSize(31);
  data->m_apColBaseStyles.SetSize(11);
  p.SetData(data, TRUE);
  p.SetProperties(BuildProperties(), TRUE);
  p.SetPrintDevice(new CGXPrintDevice, TRUE);
  return param.release();
}

}  // namespace

std::vector<BYTE> GxStoreShippedLayout() {
  GXInitDocSerializeImp();
  // A font's face bytes are stored from its entry in the face table, and a face this machine offers carries the
  // machine's bytes. A table without enumerated faces holds the layout's own, so the file never depends on them.
  GX_FONT_STATE faces(96, 96);
  // Declared before the parameter object, so it is destroyed after it: building, storing and
  // freeing the fonts all happen while this state is current.
  GxFontStateScope scope(&faces);
  std::unique_ptr<CGXGridParam> param(BuildShippedLayout());
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Must precede WriteObject, since the setting affects how strings are written from then on.
    ar.SetStoreStrings16(TRUE);
    ar.WriteObject(param.get());
    // Closing flushes what the archive still buffers. The length taken below would be too short if
    // it were read earlier.
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  // Writing left the file position at the end, so a read without this seek would get nothing.
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

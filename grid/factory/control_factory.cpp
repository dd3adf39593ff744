/*
 * Makes cell controls by id, registers control names and user attributes in a styles map, equips
 * grids and the process with feature objects, registers window classes and decides which controls
 * get a tip. GxInit goes through GxInitLibrary, which creates the factory and hands it to
 * GxStartupGridLibrary; the start-up keeps it in the library state and calls it back,
 * InstallApplicationImps first and RegisterWindowClasses later. Process-wide feature objects sit
 * in slots of that same library state, where the first object installed stays, so the order of the
 * install calls decides which one serves.
 */
#include "grid/factory/control_factory.h"

#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/tab_wnd/tab_wnd.h"

#include "grid/controls/check_box.h"
#include "grid/controls/currency/currency_edit_cell.h"
#include "grid/controls/datetime/date_time_cell.h"
#include "grid/controls/combo/check_list_combo.h"
#include "grid/controls/combo/combo_box.h"
#include "grid/controls/combo/combo_box_wnd.h"
#include "grid/controls/combo/tabbed_combo_box.h"
#include "grid/controls/combo/tabbed_combo_box_wnd.h"
#include "grid/controls/list/list_box.h"
#include "grid/controls/edit/edit_control.h"
#include "grid/controls/edit/edit_variants.h"
#include "grid/controls/header.h"
#include "grid/controls/mask/mask_control.h"
#include "grid/controls/ole/browser_grid.h"
#include "grid/controls/ole/ole_preview.h"
#include "grid/controls/progress_ctrl.h"
#include "grid/controls/push_button.h"
#include "grid/controls/radio_button.h"
#include "grid/controls/richtext/rich_edit_cell.h"
#include "grid/controls/static_control.h"
#include "grid/features/copy_move/data_copy_move.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/long_operation_imp.h"
#include "grid/features/pools/delayed_range_pool.h"
#include "grid/features/pools/span_cell_pool.h"
#include "grid/features/pools/covered_cell_pool.h"
#include "grid/factory/library_startup.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/model/format/date_time_formatting.h"
#include "grid/model/state/feature_installer.h"
#include "grid/model/archive/grid_profile_imp.h"
#include "grid/model/format/number_formatting.h"
#include "grid/model/param/param_copy_operator_imp.h"
#include "grid/model/param/print_device.h"
#include "grid/model/drawing/rotated_text.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "grid/model/style/style_compare_subset_imp.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/core/win_app.h"
#include "grid/engine/resources/library_text_ids.h"

// RegisterControlNames walks this table from front to back, so the order decides how far a run
// gets when a name string is missing. The extent must match the entries: with fewer than 37
// initialisers the language fills the rest with zeros, and id 0 would be registered as a control.
// Apart from GX_CONTROL_EDIT, which reaches the default, each id here has its own case in
// CreateControl, so a new id belongs in both places.
const WORD g_anGxRegisteredControlIds[37] = {
    GX_CONTROL_EDIT,
    GX_CONTROL_HEADER,
    GX_CONTROL_COMBO_TEXT_FIT,
    GX_CONTROL_COMBO_NO_TEXT_FIT,
    GX_CONTROL_COMBO_ONE_BASED,
    GX_CONTROL_COMBO_ZERO_BASED,
    GX_CONTROL_CHOICE_COMBO_ONE_BASED,
    GX_CONTROL_CHOICE_COMBO_ZERO_BASED,
    GX_CONTROL_WND_COMBO,
    GX_CONTROL_WND_DROPDOWN_LIST,
    GX_CONTROL_LISTBOX,
    GX_CONTROL_STATIC,
    GX_CONTROL_PUSHBUTTON,
    GX_CONTROL_RADIO,
    GX_CONTROL_RADIO_3D,
    GX_CONTROL_CHECKBOX,
    GX_CONTROL_CHECKBOX_3D,
    GX_CONTROL_CHECKBOX_EX,
    GX_CONTROL_CHECKBOX_3D_EX,
    GX_CONTROL_RADIO_EX,
    GX_CONTROL_RADIO_3D_EX,
    GX_CONTROL_MASK_EDIT,
    GX_CONTROL_PROGRESS,
    GX_CONTROL_PASSWORD,
    GX_CONTROL_TABBED_WND_COMBO,
    GX_CONTROL_TABBED_WND_DROPDOWN_LIST,
    GX_CONTROL_TABBED_COMBO,
    GX_CONTROL_RICH_EDIT,
    GX_CONTROL_CHECKLIST_COMBO,
    GX_CONTROL_SPIN_EDIT,
    GX_CONTROL_HOTSPOT_EDIT,
    GX_CONTROL_SCROLL_EDIT,
    GX_CONTROL_DATETIME_CALENDAR,
    GX_CONTROL_DATETIME,
    GX_CONTROL_CURRENCY,
    GX_CONTROL_BITMAP,
    GX_CONTROL_OBJECT_PREVIEW,
};

namespace {
// The text controls get their cell-tip object right after construction.
CGXControl* WithCellTip(CGXControl* pControl) {
  // Handing the pointer back lets a case construct, equip and return a control in one expression.
  // There is no null check because a plain new throws instead of returning null.
  pControl->CreateCellTip();
  return pControl;
}
}  // namespace

// The result is a new object that the caller must delete. It is null only for
// GX_CONTROL_OBJECT_PREVIEW on a grid that is not a browsing grid, so code that may ask for that
// id has to check the result. Where one class serves several ids, the case passes the id, a flag
// or a style to tell them apart.
CGXControl* CGXControlFactory::CreateControl(UINT nID, CGXGridCore* pGrid) {
  // Controls join this table as their classes are built; an id whose class this program lacks gets the edit cell.
  switch (nID) {
    case GX_CONTROL_STATIC: return new CGXStatic(pGrid);
    case GX_CONTROL_BITMAP: return new CGXDaoBitmap(pGrid);
    // Object cells work through the viewers a browsing grid supplies; other grids get no control.
    case GX_CONTROL_OBJECT_PREVIEW:
      // Casting a null grid gives null too, so asking for this id without a grid returns null and
      // does not fall back to the edit cell.
      return dynamic_cast<CGXBrowserGrid*>(pGrid) ? new CGXOlePreview(pGrid, nullptr) : nullptr;
    case GX_CONTROL_HEADER: return new CGXHeader(pGrid);
    case GX_CONTROL_PUSHBUTTON: return new CGXPushbutton(pGrid);
    // The plain and the 3D id of a pair share one class and differ only in this flag, so the class
    // name of a finished control does not tell which of the two ids made it. The radio ids below
    // follow the same pattern.
    case GX_CONTROL_CHECKBOX: return new CGXCheckBox(pGrid, FALSE);
    case GX_CONTROL_CHECKBOX_3D: return new CGXCheckBox(pGrid, TRUE);
    case GX_CONTROL_CHECKBOX_EX: return new CGXCheckBoxEx(pGrid, FALSE);
    case GX_CONTROL_CHECKBOX_3D_EX: return new CGXCheckBoxEx(pGrid, TRUE);
    case GX_CONTROL_RADIO: return new CGXRadioButton(pGrid, FALSE);
    case GX_CONTROL_RADIO_3D: return new CGXRadioButton(pGrid, TRUE);
    case GX_CONTROL_RADIO_EX: return new CGXRadioButtonEx(pGrid, FALSE);
    case GX_CONTROL_RADIO_3D_EX: return new CGXRadioButtonEx(pGrid, TRUE);
    case GX_CONTROL_PROGRESS: return new CGXProgressCtrl(pGrid);
    case GX_CONTROL_PASSWORD: return WithCellTip(new CGXPasswordControl(pGrid));
    // Unlike the password, hot-spot and spin cells, the scroll edit is returned without the
    // CreateCellTip step.
    case GX_CONTROL_SCROLL_EDIT: return new CGXVScrollEdit(pGrid);
    case GX_CONTROL_HOTSPOT_EDIT: return WithCellTip(new CGXHotSpotEdit(pGrid));
    case GX_CONTROL_SPIN_EDIT: return WithCellTip(new CGXSpinEdit(pGrid));
    case GX_CONTROL_MASK_EDIT:
      // The last argument is the runtime class of the mask data, not an instance of it.
      return WithCellTip(new CGXMaskControl(pGrid, GX_CONTROL_MASK_EDIT, RUNTIME_CLASS(CGXMaskData)));
    case GX_CONTROL_RICH_EDIT: {
      auto* rich = new CGXRichEditCtrl(pGrid);
      // This CreateControl is the control's own method, not the factory's. Set-up takes two steps:
      // the constructor gets the grid, this call gets the edit style and the id.
      rich->CreateControl(ES_MULTILINE, GX_CONTROL_RICH_EDIT);
      return rich;
    }
    case GX_CONTROL_CURRENCY: {
      auto* currency = new CGXCurrencyEdit(pGrid, GX_CONTROL_CURRENCY);
      // The style is set while the pointer still has its derived type; WithCellTip hands it back
      // as a plain CGXControl*.
      currency->SetCreateStyle(0x40000000);
      return WithCellTip(currency);
    }
    case GX_CONTROL_DATETIME_CALENDAR:
    case GX_CONTROL_DATETIME: {
      auto* dateTime = new CGXDateTimeCtrl(pGrid, nID);
      // The two styles differ in the lowest bit only: it is set for the calendar id (...03) and
      // clear for the plain date-time id (...02). The control also received nID in its
      // constructor, so style and id have to be chosen together.
      dateTime->CreateControl(nID == GX_CONTROL_DATETIME_CALENDAR ? 0x40000003 : 0x40000002, CRect(0, 0, 0, 0));
      dateTime->m_bInactiveSpin = dateTime->m_bInactiveButton = FALSE;
      return WithCellTip(dateTime);
    }
    // Combo boxes: the list's window id is the control's own.
    case GX_CONTROL_COMBO_NO_TEXT_FIT: return WithCellTip(new CGXComboBox(pGrid, nID, nID, GXCOMBO_NOTEXTFIT));
    case GX_CONTROL_COMBO_ZERO_BASED: return WithCellTip(new CGXComboBox(pGrid, nID, nID, GXCOMBO_ZEROBASED));
    case GX_CONTROL_COMBO_ONE_BASED: return WithCellTip(new CGXComboBox(pGrid, nID, nID, GXCOMBO_ONEBASED));
    case GX_CONTROL_COMBO_TEXT_FIT: return WithCellTip(new CGXComboBox(pGrid, nID, nID, GXCOMBO_TEXTFIT));
    // The choice ids combine GXCOMBO_DISPLAYCHOICE with the base flag of their plain counterparts.
    // One class thus covers six combo ids, and the flags alone separate their behaviour.
    case GX_CONTROL_CHOICE_COMBO_ONE_BASED:
      return WithCellTip(new CGXComboBox(pGrid, nID, nID, GXCOMBO_DISPLAYCHOICE | GXCOMBO_ONEBASED));
    case GX_CONTROL_CHOICE_COMBO_ZERO_BASED:
      return WithCellTip(new CGXComboBox(pGrid, nID, nID, GXCOMBO_DISPLAYCHOICE | GXCOMBO_ZEROBASED));
    case GX_CONTROL_LISTBOX: return WithCellTip(new CGXListBox(pGrid, GX_CONTROL_LISTBOX));
    case GX_CONTROL_CHECKLIST_COMBO: return WithCellTip(new CGXCheckListComboBox(pGrid, 0, 0));
    case GX_CONTROL_TABBED_COMBO: return WithCellTip(new CGXTabbedComboBox(pGrid));
    case GX_CONTROL_WND_COMBO:
    case GX_CONTROL_WND_DROPDOWN_LIST: {
      auto* combo = new CGXComboBoxWnd(pGrid);
      // The two windowed ids differ in the style and the id given here; the flags set below are
      // the same for both. Like the rich edit, these controls leave without the CreateCellTip
      // step.
      combo->CreateControl(nID == GX_CONTROL_WND_COMBO ? 0x200042 : 0x200003, nID);
      combo->m_bFillWithChoiceList = TRUE;
      combo->m_bWantArrowKeys = FALSE;
      return combo;
    }
    // The library's tabbed-combo setting chooses the cell-drawn tabbed combo over the window-based one.
    case GX_CONTROL_TABBED_WND_COMBO:
    case GX_CONTROL_TABBED_WND_DROPDOWN_LIST: {
      // The setting is read each time a control is made, so changing it affects controls made
      // afterwards, not existing ones. On this path nID is not passed on: both ids give the same
      // kind of control as GX_CONTROL_TABBED_COMBO.
      if (GXGetLibraryState()->m_bTabbedComboBoxCell) return WithCellTip(new CGXTabbedComboBox(pGrid));
      auto* tabbed = new CGXTabbedComboBoxWnd(pGrid);
      tabbed->CreateControl(nID == GX_CONTROL_TABBED_WND_COMBO ? CBS_DROPDOWN : CBS_DROPDOWNLIST, nID);
      // For the other id the flag keeps the value the class gave it.
      if (nID == GX_CONTROL_TABBED_WND_DROPDOWN_LIST) tabbed->m_bDropDownOnClick = TRUE;
      return tabbed;
    }
    // The text cell, also for every id this program does not know.
    default: return WithCellTip(new CGXEditControl(pGrid, GX_CONTROL_EDIT));
  }
}

// A null map is ignored. AddControl throws a resource exception when the string table has no name
// for an id, and nothing here catches it, so the ids before that one stay registered and the later
// ones are not reached. With names for the first nine ids only, the map ends up with nine entries.
void CGXControlFactory::RegisterControlNames(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  for (WORD id : g_anGxRegisteredControlIds)
    pStylesMap->AddControl(id);
}

// A null map is ignored. Each class adds its own attributes through a static method, so no control
// object is needed; the two attributes added at the end belong to no single class. Their names
// come from string resources as well, and a missing one ends the run with an exception.
void CGXControlFactory::RegisterUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  // The control classes' own attributes, as the full table lists them; the later classes join it as they land.
  CGXControl::AddUserAttributes(pStylesMap);
  CGXSpinEdit::AddUserAttributes(pStylesMap);
  CGXCheckBox::AddUserAttributes(pStylesMap);
  CGXRadioButtonEx::AddUserAttributes(pStylesMap);
  CGXMaskControl::AddUserAttributes(pStylesMap);
  CGXProgressCtrl::AddUserAttributes(pStylesMap);
  CGXTabbedComboBox::AddUserAttributes(pStylesMap);
  CGXTabbedComboBoxWnd::AddUserAttributes(pStylesMap);
  CGXDateTimeCtrl::AddUserAttributes(pStylesMap);
  CGXCurrencyEdit::AddUserAttributes(pStylesMap);
  // The style passed with an attribute describes the cell in which its value is edited, here
  // wrapping text that sizes itself.
  CGXStyle wrap;
  wrap.SetWrapText(TRUE).SetAutoSize(TRUE);
  pStylesMap->AddUserAttribute(GX_ATTR_TOOLTIP_TEXT, &wrap);

  CString choices;
  // The choices are one string with a line break between entries, such as "one\ntwo", and go into
  // the style unchanged. If the string is missing this throws before the ellipsis attribute is
  // added.
  GxLoadStringOrThrow(choices, GX_IDS_ELLIPSIS_CHOICES);
  CGXStyle combo;
  combo.SetControlId(GX_CONTROL_WND_DROPDOWN_LIST).SetChoicesList(choices);
  pStylesMap->AddUserAttribute(GX_ATTR_ELLIPSIS_MODE, &combo);
}

// These objects are installed on the one grid passed in, while InstallApplicationImps fills the
// state shared by the whole process. A null grid is ignored.
void CGXControlFactory::InstallGridImps(CGXGridCore* pGrid) {
  // The per-grid installers in their fixed order; feature objects not built yet are left out of it. The wheel
  // plug-in is the application views' own choice, not every grid's.
  if (!pGrid) return;
  pGrid->InstallGridFindReplaceImp();
  pGrid->InstallGridHideCellsImp();
  pGrid->InstallAutoScrollPlugin();
  pGrid->InstallGridResizeToFitImp();
  pGrid->InstallGridUpdateHintImp();
  pGrid->InstallCommandFactory();
  pGrid->InstallGridSortImp();
  pGrid->InstallGridOldDrawingImp();
  // Covered (and later merged and floated) cells draw across their span through the spanned-cell drawing.
  pGrid->InstallGridCoveredCellsImp();
  pGrid->InstallDrawSpannedCellsImp();
  pGrid->InstallGridMergeCellsImp();
  pGrid->InstallGridFloatCellsImp();
  pGrid->InstallGridPrintImp();
  // Selecting ranges, the selection frame, dragging selected rows and columns (which moves them), resizing.
  pGrid->InstallGridUserSelectRangeImp();
  pGrid->InstallGridExcelLikeFrameImp();
  pGrid->InstallGridUserDragSelectRangeImp();
  pGrid->InstallGridMoveRowsColsImp();
  pGrid->InstallGridUserResizeCellsImp();
  pGrid->InstallGridOptimizedUpdateImp();
  pGrid->InstallGridMarkEditHeaderImp();
  pGrid->InstallGridFreezeMenuHelperImp();
  // Clipboard group: direct copy and move, text and style exchange, cut and paste, clearing; then filling.
  pGrid->InstallGridDirectCopyMoveCellsImp();
  pGrid->InstallGridTextDataExchangeImp();
  pGrid->InstallGridStyleDataExchangeImp();
  pGrid->InstallGridCutPasteImp();
  pGrid->InstallGridClearCellsImp();
  pGrid->InstallGridExcelLikeFillImp();
}

// The template argument names the class to create and the function argument the slot to fill. A
// slot that already holds an object is left alone, so calling an installer again is harmless.
void GxInstallPrintDeviceImp() { GxInstallFeatureImp<CGXPrintDeviceImp>(GXGetLibraryState()->m_pPrintDeviceImp); }
void GxInstallDrawRotatedTextImp() {
  GxInstallFeatureImp<CGXDrawRotatedTextImp>(GXGetLibraryState()->m_pDrawRotatedTextImp);
}
void GxInstallNumberFormattingImp() {
  GxInstallFeatureImp<CGXNumberFormattingImp>(GXGetLibraryState()->m_pNumberFormattingImp);
}
// This installer and the next one fill the same slot, m_pDateTimeImp, so whichever runs first
// decides how dates are handled.
void GxInstallOleDateTimeImp() { GxInstallFeatureImp<CGXOleDateTimeImp>(GXGetLibraryState()->m_pDateTimeImp); }
void GxInstallNoOleDateTimeImp() { GxInstallFeatureImp<CGXNoOleDateTimeImp>(GXGetLibraryState()->m_pDateTimeImp); }
void GxInstallGridSortMoveDataImp() {
  GxInstallFeatureImp<CGXGridSortMoveDataImp>(GXGetLibraryState()->m_pSortMoveDataImp);
}

// InitGridGlobalState calls this at each start-up, after DeleteOwnedPtrs. Called twice without
// that step in between, it keeps the objects of the first call.
void CGXControlFactory::InstallApplicationImps() {
  GxInstallPrintDeviceImp();
  GXInitStyleCompareSubsetImp();
  GXInitStyleSerializeImp();
  GXInitSerializeKT5CompatibleImp();
  // The profile object writes through the application's profile; without an application there is none to use.
  if (CWinApp* app = AfxGetApp()) GXInitGridProfileImp(&app->Profile());
  GXInitDocSerializeImp();
  GXInitParamCopyOperatorImp();
  GxInstallDrawRotatedTextImp();
  GxInstallNumberFormattingImp();
  // This has to stay ahead of the next call. The OLE object takes the empty slot and
  // GxInstallNoOleDateTimeImp then finds it filled and does nothing; swapped, the other object
  // would serve.
  GxInstallOleDateTimeImp();
  GxInstallNoOleDateTimeImp();
  GxInstallGridSortMoveDataImp();
  GxInstallDataCopyMoveCellsImp();
  GxInstallLongOperationImp();
  GxInstallCoveredCellPoolImp();
  GxInstallSpanCellPoolImp();
  GxInstallDelayedRangePoolImp();
}

void CGXControlFactory::RegisterWindowClasses(HINSTANCE hInstance) {
  CGXTabWnd::RegisterWindowClass(hInstance);
  CGXTabBeam::RegisterWindowClass(hInstance);
  CGXGridWnd::RegisterWindowClass(hInstance);
}

// Keep this list in step with RegisterWindowClasses. Windows does not unregister a class while a
// window of that class still exists, so the windows have to be gone first.
void CGXControlFactory::UnregisterWindowClasses(HINSTANCE hInstance) {
  CGXTabWnd::UnregisterWindowClass(hInstance);
  CGXTabBeam::UnregisterWindowClass(hInstance);
  CGXGridWnd::UnregisterWindowClass(hInstance);
}

// Returns a new tip object that the caller must delete, or null when the control's class shows
// none.
CGXCellTipBase* CGXControlFactory::CreateCellTip(CGXControl* pControl) {
  // Check boxes, radio buttons, progress bars and picture cells show no tip.
  static const GX_CONTROL_CLASS* const kWithoutTip[] = {&CGXCheckBox::classCGXCheckBox,
                                                        &CGXRadioButton::classCGXRadioButton,
                                                        &CGXRadioButtonEx::classCGXRadioButtonEx,
                                                        &CGXProgressCtrl::classCGXProgressCtrl,
                                                        &CGXDaoBitmap::classCGXDaoBitmap,
                                                        &CGXRichEditCtrl::classCGXRichEditCtrl};
  // IsKindOf also matches derived classes, which is how CGXCheckBoxEx goes without a tip although
  // only CGXCheckBox is listed. A null control matches no entry and gets a tip object.
  for (const GX_CONTROL_CLASS* c : kWithoutTip)
    if (pControl && pControl->IsKindOf(c)) return nullptr;
  return new CGXCellTipStatic(pControl);
}

// The new factory passes into the ownership of the library state, which deletes it when a later
// start-up brings another one.
void GxInitLibrary(UINT, WPARAM wArg1, LPARAM lArg2) { GxStartupGridLibrary(2048, new CGXControlFactory, wArg1, lArg2); }

void GxInit(WPARAM wArg1, LPARAM lArg2) { GxInitLibrary(2048, wArg1, lArg2); }

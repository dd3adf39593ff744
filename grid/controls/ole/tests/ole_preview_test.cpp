// OLE object cells on a headless grid window that browses records (so it supplies viewers), with scripted
// message boxes: what a user sees when the objects' servers are not there, and what the cell keeps.
#include "grid/controls/ole/ole_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/controls/children/hot_spot_button.h"
#include "grid/controls/ole/browser_grid.h"
#include "grid/controls/ole/generic_viewer.h"
#include "grid/controls/ole/ole_cell_data.h"
#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/controls/ole/tests/test_ole_object.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/style/control_ids.h"
#include "platform/backend/modal_script.h"

namespace {

class CBrowsingGrid : public CCellGrid, public CGXBrowserGrid {};

class OlePreview : public CellGridFixtureOf<CBrowsingGrid> {
protected:
  void SetUp() override {
    CellGridFixtureOf<CBrowsingGrid>::SetUp();
    platform::headless::ResetModalScript();
    CGXStyle column;
    column.SetControlId(GX_CONTROL_OBJECT_PREVIEW);
    grid.SetStyleRange(CGXRange().SetCols(2), &column);
  }
  void TearDown() override {
    platform::headless::ResetModalScript();
    CellGridFixtureOf<CBrowsingGrid>::TearDown();
  }
  // A cell whose attribute 52794 holds the variant.
  void SetObject(ROWCOL row, const VARIANT& value) {
    auto* attribute = new CGXOleVarUserAttribute;
    attribute->SetVariant(&value);
    CGXStyle style;
    style.SetValue("Picture").SetUserAttribute(GX_ATTR_OLE_VALUE, attribute);
    SetCell(row, 2, style);
  }
  void SetRecord(ROWCOL row) {
    const BYTE stream[] = {1, 2, 3};
    COleVariant record;
    ASSERT_TRUE(GxBuildOleCellVariant("Picture", "Paint.Picture", stream, 3, &record));
    SetObject(row, record);
  }
  CGXOlePreview* Preview(ROWCOL row) { return dynamic_cast<CGXOlePreview*>(grid.GetControl(row, 2)); }
  void Current(ROWCOL row) {
    ASSERT_TRUE(grid.SetCurrentCell(row, 2));
    platform::headless::PumpUntilIdle();
  }
  // The shared button laid out for the row (drawing other cells of the column moves it).
  RECT Button(ROWCOL row) {
    RECT interior, button;
    Preview(row)->GetInteriorRect(interior, row, 2);
    Preview(row)->LayoutChildren(row, 2, interior);
    Preview(row)->m_pButton->GetRect(button);
    return button;
  }
  void ClickButton(ROWCOL row) {
    const RECT button = Button(row);
    ClickAt(CPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));
  }
  // The variant type of the stored attribute 52794; -1 without one.
  int StoredType(ROWCOL row) {
    const CGXStyle style = grid.GetCellStyle(row, 2);
    if (!style.GetIncludeUserAttribute(GX_ATTR_OLE_VALUE)) return -1;
    auto* attribute = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &style.GetUserAttribute(GX_ATTR_OLE_VALUE));
    return attribute && attribute->GetVariant() ? attribute->GetVariant()->vt : -1;
  }
  static std::string Text(UINT id) {
    CString text;
    text.LoadString(id);
    return (LPCTSTR)text;
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const auto& event : platform::headless::ModalLog()) shown.push_back(event.text);
    platform::headless::ResetModalScript();
    return shown;
  }
};

TEST_F(OlePreview, OnlyABrowsingGridGetsTheControl) {
  CGXAbstractControlFactory* factory = GXGetLibraryState()->m_pControlFactory;
  CCellGrid plain;
  EXPECT_EQ(factory->CreateControl(GX_CONTROL_OBJECT_PREVIEW, &plain), nullptr);
  std::unique_ptr<CGXControl> control(factory->CreateControl(GX_CONTROL_OBJECT_PREVIEW, &grid));
  ASSERT_NE(control, nullptr);
  EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXOlePreview");
}

TEST_F(OlePreview, TheButtonSitsAtTheRightAndTheTextBesideIt) {
  SetRecord(3);
  Current(3);
  const CRect cell = Cell(3, 2);
  RECT interior, plain;
  const RECT button = Button(3);
  Preview(3)->GetInteriorRect(interior, 3, 2);
  EXPECT_EQ(button.right - button.left, 13);
  EXPECT_EQ(button.bottom - button.top, 13);
  Preview(3)->CGXStatic::GetInteriorRect(plain, 3, 2);
  EXPECT_EQ(button.top, plain.top + 1);  // one pixel down in a row taller than the button
  EXPECT_EQ(button.right, plain.right - 1);
  EXPECT_LE(button.right, cell.right);
  EXPECT_EQ(plain.right - interior.right, 13);
  EXPECT_EQ(Stored(3, 2), "Picture");
}

// The button: an empty cell would insert a new object, a cell with an object would load it; here neither can
// happen, the user is told why, and the cell and the pop-up lock are as before.
TEST_F(OlePreview, OpeningShowsWhyNothingOpensAndChangesNothing) {
  const std::string notAvailable = "This OLE service is not available on this system.";
  struct Case {
    bool record;
    std::vector<std::string> shown;
  } cases[] = {
      {false, {notAvailable, Text(GX_IDS_OLE_CREATE_FAILED)}},
      {true, {"Class not registered.\r\n", Text(GX_IDS_OLE_BAD_DATA)}},
  };
  GXGetLibraryState()->m_nPopupLock = 0;
  for (const Case& c : cases) {
    if (c.record) SetRecord(4);
    else SetObject(4, COleVariant());
    const int type = StoredType(4);
    const size_t undos = Undos();
    Current(4);
    ClickButton(4);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), c.shown.size()) << c.record;
    EXPECT_EQ(shown.back(), c.shown.back());
    EXPECT_EQ(shown.front().rfind(c.shown.front(), 0), 0u) << shown.front();
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
    EXPECT_EQ(Preview(4)->m_pActiveViewer, nullptr);
    ASSERT_TRUE(grid.SetCurrentCell(5, 2));
    EXPECT_EQ(StoredType(4), type);
    EXPECT_EQ(Undos(), undos);
  }
}

TEST_F(OlePreview, CopyTellsWhyAndPasteIsNotOffered) {
  SetRecord(2);
  Current(2);
  CGXOlePreview* preview = Preview(2);
  EXPECT_TRUE(preview->IsActive());  // the cell holds an object: copying is possible
  EXPECT_TRUE(preview->CanCut());
  EXPECT_FALSE(preview->Copy());
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Class not registered.\r\n");
  EXPECT_EQ(shown[2], Text(GX_IDS_OLE_COPY_FAILED));
  EXPECT_FALSE(preview->CanPaste());
  EXPECT_EQ(StoredType(2), VT_ARRAY | VT_UI1);
}

TEST_F(OlePreview, DeleteStoresAClearedObject) {
  SetRecord(2);
  Current(2);
  const size_t undos = Undos();
  Key(VK_DELETE);
  EXPECT_EQ(StoredType(2), VT_EMPTY);  // stored at once through the grid's end of editing
  EXPECT_EQ(Preview(2)->m_pActiveViewer, nullptr);
  EXPECT_GT(Undos(), undos);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
  ASSERT_TRUE(grid.SetCurrentCell(3, 2));
  EXPECT_EQ(StoredType(2), VT_EMPTY);
}

// A test object stands for an object open in its server: copying brings it forward instead, and leaving the cell
// closes it, releasing the viewer's reference once and giving the pop-up lock back.
TEST_F(OlePreview, AnOpenObjectIsBusyUntilTheCellIsLeft) {
  SetRecord(2);
  Current(2);
  CGXOlePreview* preview = Preview(2);
  auto* viewer = dynamic_cast<CGXGenericViewerImpl*>(preview->GetViewer());
  ASSERT_NE(viewer, nullptr);
  TestOleObject object;  // one reference, the test's
  object.AddRef();  // the viewer's
  viewer->GetInterfaces().Set(&IID_IOleObject, &object);
  viewer->m_pOwner = preview;
  preview->m_pActiveViewer = viewer;
  GXGetLibraryState()->m_nPopupLock = 0;

  EXPECT_FALSE(preview->IsActive());
  EXPECT_FALSE(preview->CanCut());
  EXPECT_FALSE(preview->Copy());
  EXPECT_EQ(Shown(), std::vector<std::string>{Text(GX_IDS_OLE_BUSY)});
  EXPECT_EQ(object.calls, "verb;");
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 1u);  // raised while the object shows
  preview->OnChildButtonClicked(preview->m_pButton);  // the button too brings the open object forward
  EXPECT_EQ(object.calls, "verb;verb;");
  EXPECT_TRUE(Shown().empty());

  ASSERT_TRUE(grid.SetCurrentCell(3, 2));
  EXPECT_EQ(preview->m_pActiveViewer, nullptr);
  EXPECT_EQ(object.calls, "verb;verb;unadvise0;close0;");
  EXPECT_EQ(object.refs, 1u);
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
  EXPECT_EQ(StoredType(2), VT_ARRAY | VT_UI1);
}

TEST_F(OlePreview, APlainGridsObjectCellOnlyDraws) {
  CCellGrid plain;
  GXGetLibraryState()->m_pControlFactory->InstallGridImps(&plain);
  plain.AttachParam(nullptr);
  ASSERT_TRUE(plain.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 101));
  plain.Initialize();
  plain.GetParam()->GetData()->StoreRowCount(2);
  plain.GetParam()->GetData()->StoreColCount(2);
  CGXStyle style;
  style.SetControlId(GX_CONTROL_OBJECT_PREVIEW).SetValue("Picture");
  plain.SetStyleRange(CGXRange(1, 1), &style);
  EXPECT_EQ(dynamic_cast<CGXOlePreview*>(plain.GetControl(1, 1)), nullptr);
  ASSERT_TRUE(plain.SetCurrentCell(1, 1));
  plain.SendMessage(WM_KEYDOWN, VK_DELETE);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(plain.GetStoredValueText(1, 1), "");  // the grid's own Delete
  EXPECT_TRUE(Shown().empty());
  plain.DestroyWindow();
}

TEST_F(OlePreview, SnapshotOfObjectCells) {
  RealFont();
  SetRecord(2);
  SetRecord(3);
  Current(3);
  Paint();
  // The button's face differs from the cell's interior.
  const RECT button = Button(3);
  EXPECT_NE(Pixel(button.left + 2, button.top + 2), Pixel(Cell(3, 2).left + 2, Cell(3, 2).bottom - 3));
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("ole_object_cells")));
}

}  // namespace

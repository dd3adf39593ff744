/*
 * Runs the viewer against a test object that logs its calls and counts its references, to see what
 * Close and destruction do to it, and which messages appear when a cell's object cannot be loaded.
 * The messages go to a modal log shared by the tests, so a test that reads it resets it before and
 * after.
 */
#include "grid/controls/ole/generic_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "grid/controls/ole/ole_cell_data.h"
#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "platform/backend/modal_script.h"
#include "grid/controls/ole/tests/test_ole_object.h"
#include "platform/base/global_memory.h"

TEST(GenericViewer, CloseReleasesTheObjectOnceAndShowsAFailedClose) {
  platform::headless::ResetModalScript();
  for (HRESULT closeResult : {S_OK, REGDB_E_CLASSNOTREG}) {
    TestOleObject object;
    object.closeResult = closeResult;
    object.AddRef();  // a holder of its own besides the viewer
    CGXGenericViewerImpl viewer;
    // Set takes over a reference instead of adding one: the object has 2 here and 1 after Close.
    viewer.GetInterfaces().Set(&IID_IOleObject, &object);
    viewer.m_dwConnection = 5;
    viewer.Close();
    // The advise connection, recognised by its number 5, ends before the object is closed.
    EXPECT_EQ(object.calls, "unadvise5;close0;");
    EXPECT_EQ(object.refs, 1u);  // the viewer's reference went once, the other holder's stays
    EXPECT_EQ(viewer.m_dwConnection, 0u);
    EXPECT_EQ(viewer.GetOleObject(), nullptr);
  }
  const auto log = platform::headless::ModalLog();
  // The log spans both rounds, so a single entry means that the S_OK round showed nothing.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Class not registered.\r\n");
  platform::headless::ResetModalScript();
}

TEST(GenericViewer, DestructionClosesWithoutSavingAndSiteAndSinkOutliveTheirUsers) {
  TestOleObject object;
  {
    CGXGenericViewerImpl viewer;
    viewer.GetInterfaces().Set(&IID_IOleObject, &object);
    const BYTE bytes[] = {1, 2};
    viewer.m_value = COleVariant(bytes, 2);
    EXPECT_TRUE(viewer.HoldsObject());
    IOleClientSite* site = viewer.CreateClientSite();
    IAdviseSink* sink = viewer.CreateAdviseSink();
    site->AddRef();  // the object keeps the site while it is loaded ...
    site->Release();  // ... and lets it go when closed
    EXPECT_EQ(site->Release(), 0u);
    EXPECT_EQ(sink->Release(), 0u);
  }
  // Destruction closes with 1, OLECLOSE_NOSAVE, where Close used 0, OLECLOSE_SAVEIFDIRTY.
  EXPECT_EQ(object.calls, "close1;");
  EXPECT_EQ(object.refs, 0u);
}

TEST(GenericViewer, CellDataAndLoadingShowWhyNothingOpens) {
  platform::headless::ResetModalScript();
  const BYTE stream[] = {1, 2, 3};
  COleVariant record;
  ASSERT_TRUE(GxBuildOleCellVariant("Picture", "Paint.Picture", stream, 3, &record));
  // The field shown lists the texts of GetCellData and LoadObject together: for the LONG,
  // GetCellData itself reports the failure, while an empty value is no error and stays silent.
  struct Case { COleVariant value; bool data; std::vector<std::string> shown; } cases[] = {
      {record, true, {"Class not registered.\r\n", "The object in this cell could not be read or stored."}},
      {COleVariant((const BYTE*)"\x15\x1C\x14", 3), true, {"The object in this cell could not be read or stored."}},
      {COleVariant((LONG)4), false, {"The object in this cell could not be read or stored."}},
      {COleVariant(), false, {}}};
  for (const Case& c : cases) {
    auto* attribute = new CGXOleVarUserAttribute;
    attribute->SetVariant(&c.value);
    CGXStyle style;
    style.SetUserAttribute(GX_ATTR_OLE_VALUE, attribute);
    CGXGenericViewerImpl viewer;
    HGLOBAL h = viewer.GetCellData(style);
    EXPECT_EQ(h != nullptr, c.data);
    if (h) {
      EXPECT_FALSE(viewer.LoadObject(h, nullptr, FALSE));
      // The block remains the caller's, even when loading from it failed.
      GlobalFree(h);
    }
    EXPECT_EQ(viewer.GetInterfaces().GetCount(), 0u);
    std::vector<std::string> shown;
    for (const auto& event : platform::headless::ModalLog()) shown.push_back(event.text);
    EXPECT_EQ(shown, c.shown);
    platform::headless::ResetModalScript();
  }
}

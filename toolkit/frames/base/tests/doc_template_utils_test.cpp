// Naming, finding and reading the menus of the application's document templates.
#include "toolkit/frames/base/doc_template_utils.h"

#include <gtest/gtest.h>

#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/base/multi_doc_template.h"

namespace {

// Two classes of each kind let the tests tell which filter decided the result.
class CFrameA : public CFrameWnd {
  DECLARE_DYNCREATE(CFrameA)
};
IMPLEMENT_DYNCREATE(CFrameA, CFrameWnd)
class CFrameB : public CFrameWnd {
  DECLARE_DYNCREATE(CFrameB)
};
IMPLEMENT_DYNCREATE(CFrameB, CFrameWnd)
class CDocA : public CDocument {
  DECLARE_DYNCREATE(CDocA)
};
IMPLEMENT_DYNCREATE(CDocA, CDocument)
class CDocB : public CDocument {
  DECLARE_DYNCREATE(CDocB)
};
IMPLEMENT_DYNCREATE(CDocB, CDocument)
class CViewA : public CView {
  DECLARE_DYNCREATE(CViewA)
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CViewA, CView)
class CViewB : public CView {
  DECLARE_DYNCREATE(CViewB)
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CViewB, CView)

CMultiDocTemplate* AddTemplate(CWinApp& app, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view,
                               const char* strings, bool toolkit = false) {
  // Resource id 0 is enough here, because the document strings are set by hand in the next step.
  CMultiDocTemplate* t = toolkit ? new SECMultiDocTemplate(0, doc, frame, view)
                                 : new CMultiDocTemplate(0, doc, frame, view);
  t->m_strDocStrings = strings;
  app.AddDocTemplate(t);
  return t;
}

TEST(SECDocTemplateUtilsTest, TemplatesOfOneNameAreNumberedAndFoundAgain) {
  SECDocTemplateUtils utils;
  CString name;
  // A null template is answered with -1 even before an application object exists.
  EXPECT_EQ(utils.GetTemplateIndex(nullptr, name), -1);
  CWinApp app("Templates");
  CPtrList all;
  EXPECT_FALSE(utils.GetAllTemplates(all));  // no document manager yet
  // The strings are split at line breaks, counted from 0: field 5 is the file-type id (Vxa.Report)
  // and field 6 the file-type name (Report).
  auto* first = AddTemplate(app, RUNTIME_CLASS(CDocA), RUNTIME_CLASS(CFrameA), RUNTIME_CLASS(CViewA),
                            "\nA\nA\n\n\nVxa.Report\nReport");
  auto* other = AddTemplate(app, RUNTIME_CLASS(CDocB), RUNTIME_CLASS(CFrameA), RUNTIME_CLASS(CViewA),
                            "\nB\nB\n\n\nVxa.Log\nLog");
  // Shares the type name Report with the first template but has its own id, so the two collide
  // only when named by type name. It is also the one toolkit template, which the menu checks below
  // need.
  auto* second = AddTemplate(app, RUNTIME_CLASS(CDocB), RUNTIME_CLASS(CFrameB), RUNTIME_CLASS(CViewB),
                             "\nC\nC\n\n\nVxa.Report2\nReport", true);
  struct Case {
    CDocTemplate* pTemplate;
    DWORD flags;
    const char* name;
    int index;
  };
  // By type name, second comes after first and gets index 1. By id, every name is unique and each
  // index is 0.
  const Case cases[] = {{first, 0, "Report", 0}, {other, 0, "Log", 0}, {second, 0, "Report", 1},
                        {first, 1, "Vxa.Report", 0}, {second, 1, "Vxa.Report2", 0}};
  for (const Case& c : cases) {
    // Set before both calls, since the index and the lookup must use the same kind of name for the
    // round trip to work.
    SECDocTemplateUtils::s_dwNameFlags = c.flags;
    EXPECT_EQ(utils.GetTemplateIndex(c.pTemplate, name), c.index) << c.name;
    EXPECT_EQ(name, CString(c.name));
    EXPECT_EQ(utils.GetTemplateByIndex(c.name, c.index), c.pTemplate) << c.name;
  }
  // The flag is static and would otherwise carry over into the following checks and the other
  // test.
  SECDocTemplateUtils::s_dwNameFlags = 0;
  // Only indexes 0 and 1 exist for Report, so the countdown runs out of templates before it
  // reaches a third.
  EXPECT_EQ(utils.GetTemplateByIndex("Report", 2), nullptr);
  EXPECT_EQ(utils.GetTemplateByIndex("Nothing", 0), nullptr);
  CMultiDocTemplate stranger(0, RUNTIME_CLASS(CDocA), RUNTIME_CLASS(CFrameA), RUNTIME_CLASS(CViewA));
  // The object lives on the stack, so it must not be deleted automatically.
  stranger.m_bAutoDelete = FALSE;
  EXPECT_EQ(utils.GetTemplateIndex(&stranger, name), -1);

  // GetAllTemplates appends, and the count of 3 holds because the failed call above left the list
  // empty.
  ASSERT_TRUE(utils.GetAllTemplates(all));
  EXPECT_EQ(all.GetCount(), 3);
  EXPECT_EQ(all.GetHead(), first);

  // Narrowed by frame, then document, then view class.
  CFrameA frameA;
  CDocB docB;
  CDocA docA;
  CViewA viewA;
  CViewB viewB;
  // CFrameA keeps first and other, then CDocB leaves only other.
  EXPECT_EQ(utils.FindTemplate(&frameA, &docB, &viewA), other);
  EXPECT_EQ(utils.FindTemplate(&frameA, &docA, &viewB), first);  // answered before the view is compared
  EXPECT_EQ(utils.FindTemplate(&frameA, &docA, nullptr), nullptr);

  // Menus: kind 0 the shared menu, another kind the toolkit template's second menu.
  static_cast<SECMultiDocTemplate*>(second)->m_hMenuSecondary = ::CreateMenu();
  EXPECT_EQ(utils.GetTemplateMenu(first, 0), first->m_hMenuShared);
  // The first template is a plain framework one, so the cast to the toolkit class yields null.
  EXPECT_EQ(utils.GetTemplateMenu(first, 1), nullptr);
  EXPECT_EQ(utils.GetTemplateMenu(second, 1), static_cast<SECMultiDocTemplate*>(second)->m_hMenuSecondary);
  EXPECT_EQ(utils.GetTemplateMenu(nullptr, 0), nullptr);

  CPtrList list;
  // Starts non-null to show that GetSingle overwrites it with null for an empty list.
  CDocTemplate* single = first;
  EXPECT_TRUE(utils.GetSingle(list, single));
  EXPECT_EQ(single, nullptr);
  EXPECT_FALSE(utils.IsDockableFrame(&frameA));
  EXPECT_EQ(utils.GetFrameResourceId(nullptr), 0u);
  frameA.m_nIDHelp = 130;
  EXPECT_EQ(utils.GetFrameResourceId(&frameA), 130u);
}

// Frame, document and view all differ from the template's classes, yet it is found, because
// FindTemplate tests for a single candidate before it filters.
TEST(SECDocTemplateUtilsTest, ASingleTemplateIsFoundWhateverTheClasses) {
  CWinApp app("OneTemplate");
  auto* only = AddTemplate(app, RUNTIME_CLASS(CDocA), RUNTIME_CLASS(CFrameA), RUNTIME_CLASS(CViewA), "\nA");
  SECDocTemplateUtils utils;
  CFrameB frame;
  CDocB doc;
  CViewB view;
  EXPECT_EQ(utils.FindTemplate(&frame, &doc, &view), only);
}

}  // namespace

/*
 * Answers queries about the document templates held by the application's document manager.
 * GetTemplateIndex and GetTemplateByIndex are inverses as long as s_dwNameFlags and the template
 * order stay the same, since both walk the manager's list and compare the string that GetName
 * picks. FindTemplate copies that list into a local one and narrows it by class, testing after
 * each step with GetSingle whether the answer is settled. The lists hold plain pointers, so
 * filtering drops entries and deletes no template.
 */
#include "toolkit/frames/base/doc_template_utils.h"

#include <cstring>

#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/frames/base/multi_doc_template.h"

// Shared by all instances, so a name and index taken under one setting must be looked up under the
// same one.
DWORD SECDocTemplateUtils::s_dwNameFlags = 0;

namespace {

CDocManager* DocManager() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pDocManager : nullptr;
}

// Removes the templates for which keep is false.
template <class Keep>
void Filter(CPtrList& list, Keep keep) {
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    // GetNext moves pos on before the removal, so taking out the node at the saved position leaves
    // the walk intact.
    POSITION at = pos;
    auto* pTemplate = static_cast<CDocTemplate*>(list.GetNext(pos));
    if (!keep(pTemplate)) list.RemoveAt(at);
  }
}

}  // namespace

BOOL SECDocTemplateUtils::GetName(CDocTemplate* pTemplate, CString& strName) {
  return pTemplate->GetDocString(strName,
                                 s_dwNameFlags ? CDocTemplate::regFileTypeId : CDocTemplate::regFileTypeName);
}

int SECDocTemplateUtils::GetTemplateIndex(CDocTemplate* pTemplate, CString& strName) {
  CDocManager* manager = DocManager();
  if (pTemplate == nullptr || manager == nullptr) return -1;
  // The name is written before the search, so strName is filled even when the template turns out
  // not to be in the manager.
  GetName(pTemplate, strName);
  int index = 0;
  POSITION pos = manager->GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* other = manager->GetNextDocTemplate(pos);
    // Compared by pointer before the name counts, so a template never counts itself. With names
    // Report, Log, Report, the third template meets one equal name and gets index 1.
    if (other == pTemplate) return index;
    CString name;
    GetName(other, name);
    if (name == strName) index++;
  }
  return -1;
}

CDocTemplate* SECDocTemplateUtils::GetTemplateByIndex(LPCTSTR lpszName, int nIndex) {
  CDocManager* manager = DocManager();
  if (manager == nullptr || lpszName == nullptr || nIndex < 0) return nullptr;
  POSITION pos = manager->GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* pTemplate = manager->GetNextDocTemplate(pos);
    CString name;
    GetName(pTemplate, name);
    // The && leaves nIndex alone unless the name matches, so only namesakes are counted down.
    if (name == lpszName && nIndex-- == 0) return pTemplate;
  }
  return nullptr;
}

CDocTemplate* SECDocTemplateUtils::FindTemplate(CFrameWnd* pFrame, CDocument* pDoc, CView* pView) {
  if (pFrame == nullptr || pDoc == nullptr || pView == nullptr) return nullptr;
  CPtrList list;
  GetAllTemplates(list);
  CDocTemplate* found = nullptr;
  // GetSingle also returns TRUE for an empty list, hence the extra test of found. A lone
  // registered template is returned here without any class being compared.
  if (GetSingle(list, found) && found) return found;
  FilterByFrameClass(list, pFrame);
  if (GetSingle(list, found) && found) return found;
  FilterByDocClass(list, pDoc);
  if (GetSingle(list, found) && found) return found;
  FilterByViewClass(list, pView);
  if (GetSingle(list, found) && found) return found;
  // Several templates may share all three classes, and then the earliest registered wins. A filter
  // that matched nothing leaves the list empty, and the answer is null.
  return list.IsEmpty() ? nullptr : static_cast<CDocTemplate*>(list.GetHead());
}

UINT SECDocTemplateUtils::GetFrameResourceId(CFrameWnd* pFrame) { return pFrame ? pFrame->m_nIDHelp : 0; }

BOOL SECDocTemplateUtils::GetAllTemplates(CPtrList& list) {
  CDocManager* manager = DocManager();
  if (manager == nullptr) return FALSE;
  POSITION pos = manager->GetFirstDocTemplatePosition();
  while (pos) list.AddTail(manager->GetNextDocTemplate(pos));
  return TRUE;
}

void SECDocTemplateUtils::FilterByFrameClass(CPtrList& list, CFrameWnd* pFrame) {
  const CRuntimeClass* cls = pFrame ? pFrame->GetRuntimeClass() : nullptr;
  // The class must be identical: a frame derived from the template's frame class does not match.
  Filter(list, [cls](CDocTemplate* t) { return t->m_pFrameClass == cls; });
}

void SECDocTemplateUtils::FilterByDocClass(CPtrList& list, CDocument* pDoc) {
  const CRuntimeClass* cls = pDoc ? pDoc->GetRuntimeClass() : nullptr;
  Filter(list, [cls](CDocTemplate* t) { return t->m_pDocClass == cls; });
}

void SECDocTemplateUtils::FilterByViewClass(CPtrList& list, CView* pView) {
  const CRuntimeClass* cls = pView ? pView->GetRuntimeClass() : nullptr;
  Filter(list, [cls](CDocTemplate* t) { return t->m_pViewClass == cls; });
}

BOOL SECDocTemplateUtils::GetSingle(CPtrList& list, CDocTemplate*& pTemplate) {
  if (list.GetCount() > 1) return FALSE;
  pTemplate = list.IsEmpty() ? nullptr : static_cast<CDocTemplate*>(list.GetHead());
  return TRUE;
}

BOOL SECDocTemplateUtils::IsDockableFrame(CWnd* pWnd) {
  // By class name: the dockable frame stands above this layer.
  if (pWnd == nullptr) return FALSE;
  // Walks from the window's own class up through its bases, so classes derived from the named one
  // count too.
  for (const CRuntimeClass* cls = pWnd->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, "SECDockableFrame") == 0) return TRUE;
  return FALSE;
}

HMENU SECDocTemplateUtils::GetTemplateMenu(CDocTemplate* pTemplate, int nKind) {
  if (pTemplate == nullptr) return nullptr;
  if (nKind == 0) {
    auto* multi = dynamic_cast<CMultiDocTemplate*>(pTemplate);
    return multi ? multi->m_hMenuShared : nullptr;
  }
  auto* toolkit = dynamic_cast<SECMultiDocTemplate*>(pTemplate);
  return toolkit ? toolkit->m_hMenuSecondary : nullptr;
}

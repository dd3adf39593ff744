/*
 * Keeps a document's views, title, path and modified flag in step and carries it through new,
 * open, save and close. A save goes through DoSave, which settles the path, then OnSaveDocument,
 * which writes through Serialize, then SetPathName, which retitles the frames. Changes to the view
 * list reach OnChangedViewList, which renumbers the frames or, once the last view has gone, closes
 * the document. OnCloseDocument deletes the object while m_bAutoDelete is set, so a caller must
 * not touch the document afterwards.
 */
#include "platform/framework/docview/document.h"

#include <cstdio>
#include <unistd.h>

#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/file.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()


CDocument::~CDocument() {
  // Views still attached lose their document; the template forgets it.
  POSITION pos = GetFirstViewPosition();
  while (pos) GetNextView(pos)->m_pDocument = nullptr;
  m_viewList.RemoveAll();
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName ? lpszPathName : "";
  CString name = m_strPathName;
  // For "/tmp/notes.txt" the last slash is at 4, so the title becomes "notes.txt"; a path without
  // a slash is its own title.
  int slash = name.ReverseFind('/');
  if (slash >= 0) name = name.Mid(slash + 1);
  SetTitle(name);
  if (bAddToMRU && !m_strPathName.IsEmpty())
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
  if (!pView || m_viewList.Find(pView)) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// May delete this document: OnChangedViewList closes it when the last view leaves and
// m_bAutoDelete is set, so nothing may follow that call.
void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* v = GetNextView(pos);
    if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
  }
}

// Collects the distinct parent frames of the visible views, in view order, so two views in one
// frame count once. Two frames get the numbers 1 and 2; a single frame gets 0. The titles are
// refreshed in a second pass, after every number is set.
void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* v = GetNextView(pos);
    if (!v->m_hWnd || !v->IsWindowVisible()) continue;
    CFrameWnd* f = v->GetParentFrame();
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  int n = 0;
  for (CFrameWnd* f : frames) f->m_nWindow = frames.size() > 1 ? ++n : 0;
  for (CFrameWnd* f : frames) f->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // Without a path the next Save goes to DoSave with null and asks for a name.
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::DeleteContents() {}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT) {
  char buf[512] = "";
  if (!e || !e->GetErrorMessage(buf, sizeof buf)) buf[0] = 0;
  CString text;
  text.Format(bSaving ? "Failed to save document \"%s\".%s%s" : "Failed to open document \"%s\".%s%s",
              lpszPathName ? lpszPathName : "", buf[0] ? "\n" : "", buf);
  m_strLastError = text;
  AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  m_strLastError.Empty();
  // The old contents go before the file is tried, so a file that cannot even be opened also costs
  // the document what it held.
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while it is being read
  try {
    CFile file(lpszPathName, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    ReportSaveLoadException(lpszPathName, e, FALSE, 0);
    e->Delete();
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  m_strLastError.Empty();
  CString target = lpszPathName ? lpszPathName : "";
  CString temp;
  // Saving "/tmp/a.txt" in process 42 writes "/tmp/a.txt.42.tmp": the same directory, so the
  // rename need not cross file systems, and a name that another running process does not share.
  temp.Format("%s.%d.tmp", (LPCTSTR)target, (int)::getpid());
  try {
    {
      CFile file(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
      try {
        // With bNoFlushOnDelete the archive's destructor writes nothing after an exception, so the
        // explicit Close is what flushes the buffer. Both closes stand inside the try because a
        // write error may surface only there, and it must prevent the rename.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
        file.Close();
      } catch (...) {
        file.Abort();
        throw;
      }
    }
    CFile::Rename(temp, target);
  } catch (CException* e) {
    ::unlink(temp);
    ReportSaveLoadException(lpszPathName, e, TRUE, 0);
    e->Delete();
    return FALSE;
  } catch (...) {
    ::unlink(temp);
    throw;
  }
  // Reached only after the rename; a failed save leaves the flag alone, so closing still asks
  // about the changes.
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the views going must not close us again
  // Each frame showing the document goes (its views with it).
  for (;;) {
    // Starts again from the head each round, because destroying one frame can take several views
    // off the list and leave a kept position stale.
    POSITION pos = GetFirstViewPosition();
    if (!pos) break;
    CView* v = GetNextView(pos);
    CFrameWnd* f = v->GetParentFrame();
    if (f && f->m_hWnd) {
      PreCloseFrame(f);
      f->DestroyWindow();
    } else if (v->m_hWnd) {
      v->DestroyWindow();
    }
    // A view that is still listed (a window without a frame, or not yet created) leaves the list here.
    if (m_viewList.Find(v)) RemoveView(v);
  }
  // Restored before the test below: a document with m_bAutoDelete FALSE outlives its close,
  // without views and with DeleteContents run.
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // Another frame still shows the document: closing this one loses nothing.
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* v = GetNextView(pos);
    CFrameWnd* f = v->GetParentFrame();
    if (f && f != pFrame) return TRUE;
  }
  // No other frame shows the document, so the user decides; a cancelled prompt or a failed save
  // keeps the frame open.
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  if (name.IsEmpty()) name = "Untitled";
  CString prompt;
  prompt.Format("Save changes to %s?", (LPCTSTR)name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    // A save that fails or is cancelled in the file dialog returns FALSE, which stops the close
    // just as Cancel does.
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
  }
  return FALSE;
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  // A copy, since DoFileSave passes a pointer into m_strPathName, which SetPathName assigns anew.
  CString path = lpszPathName ? lpszPathName : "";
  if (path.IsEmpty()) {
    // Save As: a name through the file dialog, starting from the document's own; cancelled, nothing is saved.
    path = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CWinApp* app = AfxGetApp();
    CDocManager local;
    // Without an application or its manager the empty local one runs the prompt, so saving does
    // not depend on either.
    CDocManager* manager = app && app->m_pDocManager ? app->m_pDocManager : &local;
    if (!manager->DoPromptFileName(path, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FALSE, m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(path)) return FALSE;
  // Only a successful save changes path and title, so a failed Save As keeps the old ones. With
  // bReplace FALSE the document keeps its own path.
  if (bReplace) SetPathName(path);
  return TRUE;
}

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : (LPCTSTR)m_strPathName); }

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}
void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::Serialize(CArchive&) {}

// The document's own handlers come first; the template sees only commands they leave unhandled.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

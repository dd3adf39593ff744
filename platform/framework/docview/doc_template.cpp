/*
 * Ties documents to the frames and views that show them, and picks which template opens a given
 * file. The manager keeps a list of templates, asks each how well a path suits it, and hands the
 * path to the best one. That template creates the document, then its frame, then loads or
 * initialises the content, and updates the views last. Documents and templates point at each
 * other, so adding, removing and destroying must keep both sides in step. The single template
 * reuses one document, while the multi template creates a new one for each call.
 */
#include "platform/framework/docview/doc_template.h"

#include "platform/framework/docview/document.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/wrappers/file_dialog_class.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

// ---- CDocTemplate -------------------------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

// Loads the strings only while they are empty, so calling it again is harmless. During the base
// constructor this version runs even for a derived template, because virtual calls do not reach a
// class that is not yet constructed.
void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// Walks the newline-separated string to the field numbered index. For "A\nB\nC" and index 1, the
// first pass finds the newline at 1 and moves start to 2, and the second takes one character, "B".
// A missing field and an empty one both return FALSE with rString empty.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  for (int i = 0;; ++i) {
    int end = m_strDocStrings.Find('\n', start);
    if (i == (int)index) {
      rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
      return !rString.IsEmpty();
    }
    if (end < 0) return FALSE;
    start = end + 1;
  }
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document that has since moved to another template keeps its new link.
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  // Registration comes before the frame exists, so a document whose frame then fails is already
  // known to the template.
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // The context carries the document and view class to the frame while it loads, so that the view
  // can be created and attached to this document.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!m_pFrameClass) return nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  // A frame that fails deletes itself as its window goes.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that declines; those after it are not asked.
BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    // The position moves on before the document closes, since closing can take the document out of
    // the list being walked.
    CDocument* doc = GetNextDoc(pos);
    doc->OnCloseDocument();
  }
}

// An open document with the same path wins over everything else. Otherwise the extension decides,
// ignoring case: a filter of "*.txt" is cut to ".txt" and matches "notes.TXT". Any other path,
// even an empty one, still gets yesAttemptForeign, so a template never refuses outright.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  CString path = lpszPathName ? lpszPathName : "";
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    CDocument* doc = GetNextDoc(pos);
    // This comparison is exact, unlike the extension test below, so a path differing only in case
    // does not count as open.
    if (!path.IsEmpty() && doc->GetPathName() == path) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    if (ext[0] == '*') ext = ext.Mid(1);
    int dot = path.ReverseFind('.');
    if (dot >= 0 && path.Mid(dot).CompareNoCase(ext) == 0) return yesAttemptNative;
  }
  return yesAttemptForeign;
}

// ---- CSingleDocTemplate -------------------------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// The document can outlive its template, so its back pointer is cleared here.
CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) {
    m_pOnlyDoc->m_pDocTemplate = nullptr;
    m_pOnlyDoc = nullptr;
  }
}

// With at most one document there is no list to point into; the value 1 is just a non-null token
// that GetNextDoc recognises and then clears to end the walk.
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? (POSITION)1 : nullptr; }
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* doc = rPos == (POSITION)1 ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title = "Untitled";
  pDocument->SetTitle(title);
}

// Reuses the existing document and its frame when there are any, and creates what is missing. The
// created flag decides the cleanup: on failure only a document made by this call is torn down,
// while a reused one stays with its frame.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    // Unsaved changes are settled before anything is replaced; a refusal leaves the current
    // document untouched.
    if (!doc->SaveModified()) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    if (pos) frame = doc->GetNextView(pos)->GetParentFrame();
  } else {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    created = true;
  }
  if (!frame) {
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      if (created) delete doc;
      return nullptr;
    }
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    BOOL wasModified = doc->IsModified();
    // The flag is cleared before reading so that old edits do not count against the new content.
    // The saved value returns only if both the read and the fallback to a new document fail.
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(lpszPathName)) {
      if (created) {
        frame->DestroyWindow();
      } else {
        // The reused document was emptied by the failed read: it starts again as a new one.
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) doc->SetModifiedFlag(wasModified);
      }
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  CWinThread* thread = AfxGetThread();
  // The first frame becomes the thread's main window before it is shown; an existing main window
  // is never replaced.
  if (created && thread && !thread->m_pMainWnd) thread->m_pMainWnd = frame;
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

// ---- CMultiDocTemplate --------------------------------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  // The base constructor could only run its own LoadTemplate, so the menu and accelerators are
  // loaded here.
  CMultiDocTemplate::LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
  POSITION pos = m_docList.GetHeadPosition();
  while (pos) ((CDocument*)m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
  platform::DestroyFrameworkMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // Each handle is loaded once. One that is still null is tried again on the next call, such as
  // the one from AddDocTemplate.
  if (!m_hMenuShared) m_hMenuShared = platform::LoadFrameworkMenu(m_nIDResource);
  if (!m_hAccelTable) m_hAccelTable = platform::LoadFrameworkAccelerators(m_nIDResource);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const { return (CDocument*)m_docList.GetNext(rPos); }

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  CString title;
  // The counter rises before use and is not wound back if the document then fails: with the count
  // at 2 and the name "Chart", the title is "Chart3" and the next is "Chart4".
  title.Format("%s%u", (LPCTSTR)name, ++m_nUntitledCount);
  pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  BOOL autoDelete = doc->m_bAutoDelete;
  // While the frame is being created the document must not delete itself, because the failure
  // branch below deletes it explicitly. The flag is restored before any later step can fail.
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

// ---- CDocManager --------------------------------------------------------------------------------------------------

CDocManager::~CDocManager() {
  POSITION pos = m_templateList.GetHeadPosition();
  while (pos) {
    // GetNext advances the position before the template is deleted. Templates without
    // m_bAutoDelete stay with their owner.
    auto* t = (CDocTemplate*)m_templateList.GetNext(pos);
    if (t->m_bAutoDelete) delete t;
  }
  m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  // A template listed twice would have its documents counted twice and would be deleted twice by
  // the destructor.
  if (!pTemplate || m_templateList.Find(pTemplate)) return;
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

int CDocManager::GetDocumentCount() {
  int n = 0;
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    POSITION d = t->GetFirstDocPosition();
    while (d) {
      // Called only to advance d; the returned document is not needed.
      t->GetNextDoc(d);
      ++n;
    }
  }
  return n;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  // Null must stop here, because a template takes a null path as a request for a new document.
  if (!lpszFileName || !*lpszFileName) return nullptr;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
    // The strict comparison lets the earlier template win a tie, so the order of registration
    // matters. The match is non-null only for yesAlreadyOpen, which also ends the search.
    if (c > bestMatch) {
      bestMatch = c;
      best = t;
      open = match;
    }
    if (c == CDocTemplate::yesAlreadyOpen) break;
  }
  if (open) {
    // Already open: its frame comes forward.
    POSITION v = open->GetFirstViewPosition();
    if (v) {
      CView* view = open->GetNextView(v);
      if (CFrameWnd* f = view->GetParentFrame()) {
        f->ActivateFrame();
        // A frame nested inside another needs its outer window brought forward too.
        if (CFrameWnd* top = f->GetTopLevelFrame(); top && top != f) top->ActivateFrame();
      }
    }
    return open;
  }
  return best ? best->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CDocManager::SaveAllModified() {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

BOOL CDocManager::DoPromptFileName(CString& fileName, LPCTSTR lpszTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  CString filter, defExt;
  // Adds one name and pattern pair to the filter. The name "Text" with the extension ".txt" gives
  // "Text|*.txt|", and Mid(2) drops "*." to leave "txt" as the default extension. Templates
  // lacking either string are skipped, and the first one added sets the default.
  auto addTemplate = [&](CDocTemplate* t) {
    CString name, ext;
    if (!t->GetDocString(name, CDocTemplate::filterName) || !t->GetDocString(ext, CDocTemplate::filterExt)) return;
    if (ext[0] == '.') ext = "*" + ext;
    filter += name + "|" + ext + "|";
    if (defExt.IsEmpty()) defExt = ext.Mid(2);
  };
  if (pTemplate) {
    addTemplate(pTemplate);
  } else {
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) addTemplate(GetNextDocTemplate(pos));
  }
  // The double bar ends the whole filter list, so this entry must come last.
  filter += "All Files (*.*)|*.*||";
  CFileDialog dialog(bOpenFileDialog, defExt.IsEmpty() ? nullptr : (LPCTSTR)defExt, fileName, lFlags, filter);
  if (lpszTitle) dialog.m_ofn.lpstrTitle = lpszTitle;
  if (dialog.DoModal() != IDOK) return FALSE;
  // The caller's fileName, which also seeds the dialog, changes only when the user confirms.
  fileName = dialog.GetPathName();
  return TRUE;
}

void CDocManager::OnFileOpen() {
  CString path;
  if (!DoPromptFileName(path, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(path);
}

void CDocManager::OnFileNew() {
  // The first template makes the new document (choosing among several templates needs a dialog nobody asks for).
  POSITION pos = GetFirstDocTemplatePosition();
  if (!pos) return;
  // The null path selects the template's new-document branch.
  GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

// CDocument: the framework's document. It keeps the list of its views, its title (shown by its frames), its file
// path and modified flag, reads and writes its file through CArchive, and offers itself to command routing after
// its views.
#pragma once
#include "platform/collections/lists.h"
#include "platform/framework/core/cmd_target.h"
#include "platform/text/cstring.h"

class CView;
class CFrameWnd;
class CDocTemplate;
class CArchive;
class CFile;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and lets every frame showing the document update its caption.
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // The path of the document's file; the title becomes the file's name.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // ---- views ---------------------------------------------------------------------------------------------------
  void AddView(CView* pView);
  // Removes a view; a document left without views closes itself (when m_bAutoDelete).
  void RemoveView(CView* pView);
  virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  virtual CView* GetNextView(POSITION& rPosition) const { return (CView*)m_viewList.GetNext(rPosition); }
  // Calls OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  virtual void OnChangedViewList();
  // Frames showing the document: numbers them (caption ":1", ":2") and updates their captions.
  virtual void UpdateFrameCounts();

  // ---- life cycle -------------------------------------------------------------------------------------------------
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; FALSE (with the document emptied) when it cannot be read.
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // Writes the file through Serialize into a temporary file renamed over the target, so a failed save leaves the
  // old file whole; FALSE when it cannot be written.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  // Destroys the frames showing the document, then the document itself (when m_bAutoDelete).
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  // Asks whether to save a modified document: TRUE to go on (saved or discarded), FALSE to cancel.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();

  // Reads or writes the document's file; nothing here.
  void Serialize(CArchive& ar) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;
  // The last error of OnOpenDocument/OnSaveDocument, as a text for the user.
  CString m_strLastError;

protected:
  friend class CDocTemplate;
  friend class CSingleDocTemplate;
  friend class CMultiDocTemplate;
  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  DECLARE_MESSAGE_MAP()
};

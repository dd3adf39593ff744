// Questions about the application's document templates that the menu bar and the saved layout ask: all templates,
// the one of a frame, document and view, a template's menu, a frame's resource id, and a stable name for a
// template (one of its document strings and a running number among the templates that share it).
#pragma once
#include "platform/collections/lists.h"
#include "platform/text/cstring.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;
class CWnd;

class SECDocTemplateUtils {
public:
  // Which document string names a template: 0 the registry file-type name, otherwise the file-type id.
  static DWORD s_dwNameFlags;

  SECDocTemplateUtils() = default;
  virtual ~SECDocTemplateUtils() = default;

  // The template's name string goes to strName; the result counts the templates before it with the same string
  // (-1 for a null template, no document manager, or a template the manager does not hold).
  virtual int GetTemplateIndex(CDocTemplate* pTemplate, CString& strName);
  // The nIndex-th (from 0) template named lpszName; null when there is none.
  virtual CDocTemplate* GetTemplateByIndex(LPCTSTR lpszName, int nIndex);
  // The template of the frame, document and view (all three needed): narrowed by frame, document and view class
  // until one is left; the first of the rest, or null.
  virtual CDocTemplate* FindTemplate(CFrameWnd* pFrame, CDocument* pDoc, CView* pView);
  // The resource id the frame was loaded from; 0 for a null frame.
  virtual UINT GetFrameResourceId(CFrameWnd* pFrame);
  // Appends every template in the document manager's order; FALSE without a document manager.
  virtual BOOL GetAllTemplates(CPtrList& list);
  virtual void FilterByFrameClass(CPtrList& list, CFrameWnd* pFrame);
  virtual void FilterByDocClass(CPtrList& list, CDocument* pDoc);
  virtual void FilterByViewClass(CPtrList& list, CView* pView);
  // Empty list: null and TRUE; one element: it and TRUE; more: FALSE.
  virtual BOOL GetSingle(CPtrList& list, CDocTemplate*& pTemplate);
  virtual BOOL IsDockableFrame(CWnd* pWnd);
  // Kind 0: the template's shared menu; otherwise a toolkit multi-document template's second menu, else null.
  virtual HMENU GetTemplateMenu(CDocTemplate* pTemplate, int nKind);

private:
  static BOOL GetName(CDocTemplate* pTemplate, CString& strName);
};

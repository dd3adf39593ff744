// CDocument: the framework's document. It carries the title that its frame shows and the serialization hook of a
// document file; documents without a file keep the default, which reads and writes nothing.
#pragma once
#include "platform/framework/cmd_target.h"
#include "platform/text/cstring.h"

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

public:
  CDocument() = default;
  ~CDocument() override = default;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);

  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // Reads or writes the document's file; nothing here.
  void Serialize(CArchive& ar) override;

protected:
  CString m_strTitle;
  BOOL m_bModified = FALSE;

  DECLARE_MESSAGE_MAP()
};

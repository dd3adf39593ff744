// CGXMaskData: the text model behind masked cells. It parses an input mask into positions (placeholders that take
// one typed character, literals that are fixed), keeps one content element per position and places, inserts and
// deletes characters by the mask's rules. A position is one character: a whole UTF-8 sequence, never a byte. With
// an empty mask it is a plain text buffer of one element per character, bounded by a maximum length.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

// Whether 8-bit text may hold characters of several bytes (read once at start-up); positions and byte offsets
// differ only then.
extern const BOOL GxSystemIsDbcs;
// The clipboard format of bare masked values: "GX_MASKDATA", zero-terminated 8-bit text.
extern const UINT GxMaskDataClipboardFormat;

class CGXMaskData : public CObject {
  DECLARE_DYNCREATE(CGXMaskData)

public:
  CGXMaskData();
  ~CGXMaskData() override;
  void Serialize(CArchive&) override {}

  virtual void ClearMask();
  virtual void SetMask(const char* pszMask);
  // The placeholders from..to (to = -1: to the end) with prompts as spaces; with bTrim trailing white space cut.
  virtual void GetValue(CString& sValue, int nFrom = 0, int nTo = -1, BOOL bTrim = TRUE);
  // Places bare value characters from nStart (-1: reset first, then 0); the position after the last placed, or -1.
  virtual int PutValueText(const char* pszText, int nStart = -1, BOOL bInsert = FALSE);
  virtual void GetDisplayText(CString& sText, int nFrom = 0, int nTo = -1);
  // Takes a text laid out like the display text; the next position, or -1 when a character does not fit.
  virtual int SetDisplayText(const char* pszText, int nStart = -1, BOOL bInsert = FALSE);
  // Whether the placeholder at nPos takes the character; a space becomes the prompt, L and U convert the case.
  virtual BOOL CheckChar(int nPos, CString& sChar);
  virtual int GetNextInputPos(int nPos);
  virtual int GetPrevInputPos(int nPos);
  virtual int GetCaretEndPos(int nPos);
  virtual BOOL InsertChar(int nPos, const CString& sChar, int* pNewPos);
  // Removes positions nStart..nEnd-1; the placeholders after them move left.
  virtual void DeleteRange(int nEnd, int nStart);
  virtual BOOL IsValid();
  virtual BOOL IsMaskEmpty();
  virtual int GetDataLength();
  virtual int PosToByteOffset(int nPos);
  virtual int ByteOffsetToPos(int nOffset);
  virtual void ResetData();
  virtual int GetMaxLength();
  virtual void SetMaxLength(int nMaxLength);
  virtual BOOL IsMaskChar(TCHAR ch);
  virtual BOOL IsLiteral(int nPos);

  // One character, or "" for the default "_"; FALSE (nothing changes) for more than one character.
  BOOL SetPrompt(const CString& sPrompt);
  const CString& GetPrompt() const { return m_sPrompt; }

protected:
  int Positions() const { return (int)m_asMask.GetSize(); }
  BOOL IsPlainText() { return m_bAllowEmptyMask && IsMaskEmpty(); }
  BOOL HoldsPrompt(int nPos) const { return m_asData[nPos] == m_sPrompt; }
  // Keeps one data element per position, so no operation reads past the data after a new mask.
  void FitData();

  CStringArray m_asMask;
  CByteArray m_abLiteral;
  CStringArray m_asData;
  CString m_sPrompt;
  BOOL m_bAllowEmptyMask;
  int m_nMaxLength;
};

// The characters of a UTF-8 text, one whole sequence per element (a malformed byte is one element of its own).
void GxSplitMaskChars(const char* pszText, CStringArray& aChars);

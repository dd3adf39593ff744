// CGXFont: the font attribute of a style. Weight, size, orientation, italic, underline, strike-out and face are each
// optional and packed into one 64-bit value, so fonts compare and hash as numbers. The face is an index into the
// process-wide face table. Drawing code gets a LOGFONT through a shared record per font key.
#pragma once
#include <cstddef>

#include "platform/gdi/gdi_types.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

struct CGXFontData;

class CGXFont : public CObject {
  DECLARE_SERIAL(CGXFont)

public:
  // Values of unset fields.
  enum : unsigned { nNoWeight = 15, nNoOrientation = 511, nNoFace = 1023, nMaxSize = 1023 };

  CGXFont();
  CGXFont(const CGXFont& font);
  ~CGXFont() override;
  // Font memory is reused through a per-thread recycler, as the styles' is.
  static void* operator new(std::size_t n);
  static void operator delete(void* p, std::size_t n);
  CGXFont& operator=(const CGXFont& font);

  // Drops the reference and unsets every field.
  CGXFont& Clear();

  // Setters drop the font's shared-record reference first, since the key changes.
  CGXFont& SetWeight(LONG nWeight);
  CGXFont& SetBold(BOOL bBold) { return SetWeight(bBold ? 700 : 400); }
  CGXFont& SetSize(double dPoints);
  CGXFont& SetOrientation(LONG nTenthsOfDegree);
  CGXFont& SetItalic(BOOL b);
  CGXFont& SetUnderline(BOOL b);
  CGXFont& SetStrikeOut(BOOL b);
  CGXFont& SetFaceIndex(unsigned nIndex);
  CGXFont& SetFaceName(LPCTSTR pszFaceName);
  CGXFont& SetIncludeWeight(BOOL b);
  CGXFont& SetIncludeSize(BOOL b);
  CGXFont& SetIncludeOrientation(BOOL b);
  CGXFont& SetIncludeItalic(BOOL b);
  CGXFont& SetIncludeUnderline(BOOL b);
  CGXFont& SetIncludeStrikeOut(BOOL b);
  CGXFont& SetIncludeFaceName(BOOL b);

  LONG GetWeight() const { return (LONG)GetWeightCode() * 100; }
  BOOL GetBold() const { return GetWeight() >= 700; }
  double GetSize() const { return GetSizeQuarterPoints() * 0.25; }
  LONG GetOrientation() const { return (LONG)GetOrientationDegrees() * 10; }
  BOOL GetItalic() const { return Bit(18); }
  BOOL GetUnderline() const { return Bit(19); }
  BOOL GetStrikeOut() const { return Bit(20); }
  unsigned GetFaceIndex() const { return (unsigned)(m_nValue >> 32) & 0x3FF; }
  // The face entry's name, empty when no face is set.
  CString GetFaceName() const;

  BOOL GetIncludeWeight() const { return GetWeightCode() != nNoWeight; }
  BOOL GetIncludeSize() const { return GetSizeQuarterPoints() != 0; }
  BOOL GetIncludeOrientation() const { return GetOrientationDegrees() != nNoOrientation; }
  BOOL GetIncludeItalic() const { return Bit(1); }
  BOOL GetIncludeUnderline() const { return Bit(2); }
  BOOL GetIncludeStrikeOut() const { return Bit(3); }
  BOOL GetIncludeFaceName() const { return GetFaceIndex() != nNoFace; }

  // The packed fields: weight code (LOGFONT weight / 100), size in quarter points, orientation in degrees.
  unsigned GetWeightCode() const { return (unsigned)(m_nValue >> 4) & 0xF; }
  unsigned GetSizeQuarterPoints() const { return (unsigned)(m_nValue >> 8) & 0x3FF; }
  unsigned GetOrientationDegrees() const { return (unsigned)(m_nValue >> 21) & 0x1FF; }
  ULONGLONG GetPackedValue() const { return m_nValue; }
  // Equal for fonts with the same attributes, whether or not they hold a shared-record reference.
  ULONGLONG GetFontKey() const { return m_nValue >> 1; }
  BOOL HasFontDataReference() const { return Bit(0); }
  // Equal when the whole LOGFONT records the two fonts make are equal (fonts of one key always are).
  friend bool operator==(const CGXFont& a, const CGXFont& b);

  // Every attribute from a LOGFONT; the face of a script character set (other than 0 and 1) is looked up in its
  // "face (script)" form.
  CGXFont& SetLogFont(const LOGFONT& lf);
  CGXFont& AssignLogFont(const LOGFONT& lf) { return SetLogFont(lf); }
  // The library's default font.
  CGXFont& SetDefault();

  // Style merge modes: 0 take every field other sets, 1 only fields unset here, 2 copy, 3 unset fields other sets.
  CGXFont& MergeFont(const CGXFont& other, int nMode);
  // TRUE when every field that other sets has the same value here.
  BOOL IsSubSet(const CGXFont& other) const;

  // The shared record of the font's key, made on first use; the font takes a reference when it holds none.
  CGXFontData* GetFontData() const;
  const LOGFONT& GetLogFont() const;
  void GetScaledLogFont(LOGFONT& lf, int nZoom) const;
  // A LOGFONT from the set fields only (all zero otherwise).
  void BuildLogFont(LOGFONT& lf) const;
  // Drops the font's shared-record reference (the record goes when its count reaches 0).
  void ReleaseFontData() const;

  // Seven comma-separated fields: face, size in whole points, weight, italic, underline, strike-out, orientation in
  // tenths of a degree; unset fields stay empty.
  void FormatText(CString& sText) const;

  void WriteProfile(LPCTSTR pszSection, LPCTSTR pszEntry) const;
  void Serialize(CArchive& ar) override;

private:
  BOOL Bit(int n) const { return (BOOL)((m_nValue >> n) & 1); }
  void SetField(int nShift, ULONGLONG nMask, ULONGLONG nValue);
  CGXFont& SetFlag(int nSetBit, int nValueBit, BOOL bSet, BOOL bValue);
  CGXFontData* LookupFontData() const;

  mutable ULONGLONG m_nValue;
  // The shared record while the font holds a reference (bit 0 of the value), so that copies and releases need
  // not look it up.
  mutable CGXFontData* m_pData = nullptr;
};

// Reads a font object with its class.
void GxReadFont(CArchive& ar, CGXFont*& pFont);

// The profile forms of grid properties, base styles, single styles and fonts: every value a string under a value
// name in a section of the application profile (its registry key or its initialization file).
#pragma once
#include "grid/model/state/feature_imps.h"
#include "platform/collections/arrays.h"

namespace platform {
class AppProfile;
}

class CGXFont;

class CGXGridProfileImp : public CGXAbstractGridProfileImp {
public:
  // The profile the values go to; it must outlive this object.
  explicit CGXGridProfileImp(platform::AppProfile* pProfile) : m_pProfile(pProfile) {}

  void WriteStylesMap(CGXStylesMap* pStylesMap) override;
  void WriteFont(const CGXFont* pFont, LPCTSTR pszSection, LPCTSTR pszEntry) override;
  void WriteStyle(const CGXStyle* pStyle, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) override;
  void WriteProperties(CGXProperties* pProperties) override;
  BOOL ReadStylesMap(CGXStylesMap* pStylesMap) override;
  BOOL ReadFont(CGXFont* pFont, LPCTSTR pszSection, LPCTSTR pszEntry) override;
  BOOL ReadStyle(CGXStyle* pStyle, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) override;
  BOOL ReadProperties(CGXProperties* pProperties) override;

  platform::AppProfile* GetProfile() const { return m_pProfile; }

private:
  BOOL SectionExists(LPCTSTR pszSection) const;
  // Registry: the names of the section's subkeys; initialization file: the section's value names.
  void ListSection(LPCTSTR pszSection, CStringArray& names) const;
  void WriteValue(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue) const;
  CString ReadValue(LPCTSTR pszSection, LPCTSTR pszEntry) const;

  platform::AppProfile* m_pProfile;
};

// The font from its seven-field description (face, points, weight, italic, underline, strike-out, orientation);
// the font is cleared first, an empty field leaves its attribute unset and a missing comma ends the parse.
void GxParseFontText(CGXFont& font, LPCTSTR pszText);

// Installs a profile object writing to pProfile when the library state has none; the state owns it.
void GXInitGridProfileImp(platform::AppProfile* pProfile);

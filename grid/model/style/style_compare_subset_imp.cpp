/*
 * Decides whether style a already carries everything style b sets, so the test is one-way: extra
 * attributes in a do not matter. IsSubset walks a table that pairs include bits with comparison
 * functions and stops at the first attribute that b includes and a lacks or holds differently.
 * Borders and user attributes hold several parts each, so helpers compare them part by part. The
 * install function at the end places the object in a slot of the library state.
 */
#include "grid/model/style/style_compare_subset_imp.h"

#include "grid/model/state/feature_installer.h"
#include "grid/model/style/style.h"

namespace {

// The brush as drawn: system colours resolved, compared as a whole.
bool SameResolvedBrush(const CGXBrush& a, const CGXBrush& b) {
  return a.GetStyle() == b.GetStyle() && a.GetColor() == b.GetColor() && a.GetBkColor() == b.GetBkColor() &&
         a.GetHatch() == b.GetHatch() && a.GetPattern() == b.GetPattern();
}

// The Borders bit covers the four sides together, so each side's own include flag is tested here.
// If b sets sides 0 and 2, a passes with equal borders on those two, whatever it has on sides 1
// and 3.
bool BordersContain(const CGXStyle& a, const CGXStyle& b) {
  for (int side = 0; side < 4; side++) {
    if (!b.GetIncludeBorders(side)) continue;
    if (!a.GetIncludeBorders(side) || a.GetBorders(side) != b.GetBorders(side)) return false;
  }
  return true;
}

bool UserAttributesContain(const CGXStyle& a, const CGXStyle& b) {
  const CGXUserAttributeMap* mb = b.GetUserAttributeMap();
  // A missing map and an empty one both mean that b asks for nothing, so any a passes, even one
  // without a map.
  if (!mb || mb->IsEmpty()) return true;
  const CGXUserAttributeMap* ma = a.GetUserAttributeMap();
  // Besides rejecting an a with too few attributes, the size test keeps the index in the loop
  // below within a's map.
  if (!ma || ma->GetSize() < mb->GetSize()) return false;
  for (INT_PTR i = 0; i < mb->GetSize(); i++)
    if (!ma->GetAttributeAt(i)->IsEqual(*mb->GetAttributeAt(i))) return false;
  return true;
}

}  // namespace

// Both pointers must be non-null, as they are dereferenced at once. A b that includes nothing and
// has no user attributes is a subset of every a.
BOOL CGXStyleCompareSubsetImp::IsSubset(const CGXStyle* pa, const CGXStyle* pb) {
  const CGXStyle& a = *pa;
  const CGXStyle& b = *pb;
  using I = GX_STYLE_INCLUDE;
  // Each attribute b includes, in this order; a must include it with an equal value.
  struct Check {
    DWORD bit;
    bool (*equal)(const CGXStyle&, const CGXStyle&);
  };
  // The entries capture nothing, so they convert to plain function pointers and the table can be
  // static. UserAttributes is the one attribute bit without an entry.
  static const Check kChecks[] = {
      {I::HorizontalAlignment, [](const CGXStyle& x, const CGXStyle& y) { return x.GetHorizontalAlignment() == y.GetHorizontalAlignment(); }},
      {I::VerticalAlignment, [](const CGXStyle& x, const CGXStyle& y) { return x.GetVerticalAlignment() == y.GetVerticalAlignment(); }},
      {I::ReadOnly, [](const CGXStyle& x, const CGXStyle& y) { return x.GetReadOnly() == y.GetReadOnly(); }},
      {I::FloatCell, [](const CGXStyle& x, const CGXStyle& y) { return x.GetFloatCell() == y.GetFloatCell(); }},
      {I::FloodCell, [](const CGXStyle& x, const CGXStyle& y) { return x.GetFloodCell() == y.GetFloodCell(); }},
      {I::MergeCell, [](const CGXStyle& x, const CGXStyle& y) { return x.GetMergeCell() == y.GetMergeCell(); }},
      {I::Draw3dFrame, [](const CGXStyle& x, const CGXStyle& y) { return x.GetDraw3dFrame() == y.GetDraw3dFrame(); }},
      {I::MaxLength, [](const CGXStyle& x, const CGXStyle& y) { return x.GetMaxLength() == y.GetMaxLength(); }},
      {I::VerticalScrollbar, [](const CGXStyle& x, const CGXStyle& y) { return x.GetVerticalScrollbar() == y.GetVerticalScrollbar(); }},
      {I::TextColor, [](const CGXStyle& x, const CGXStyle& y) { return x.GetTextColor() == y.GetTextColor(); }},
      {I::WrapText, [](const CGXStyle& x, const CGXStyle& y) { return x.GetWrapText() == y.GetWrapText(); }},
      {I::AutoSize, [](const CGXStyle& x, const CGXStyle& y) { return x.GetAutoSize() == y.GetAutoSize(); }},
      {I::AllowEnter, [](const CGXStyle& x, const CGXStyle& y) { return x.GetAllowEnter() == y.GetAllowEnter(); }},
      {I::Enabled, [](const CGXStyle& x, const CGXStyle& y) { return x.GetEnabled() == y.GetEnabled(); }},
      {I::TriState, [](const CGXStyle& x, const CGXStyle& y) { return x.GetTriState() == y.GetTriState(); }},
      {I::ControlId, [](const CGXStyle& x, const CGXStyle& y) { return x.GetControlId() == y.GetControlId(); }},
      {I::Interior, [](const CGXStyle& x, const CGXStyle& y) { return SameResolvedBrush(x.GetInterior(), y.GetInterior()); }},
      {I::Borders, [](const CGXStyle& x, const CGXStyle& y) { return BordersContain(x, y); }},
      {I::Font, [](const CGXStyle& x, const CGXStyle& y) { return x.GetFont().IsSubSet(y.GetFont()) != FALSE; }},
      {I::Value, [](const CGXStyle& x, const CGXStyle& y) { return x.GetValue() == y.GetValue(); }},
      {I::Format, [](const CGXStyle& x, const CGXStyle& y) { return x.GetFormat() == y.GetFormat(); }},
      {I::Places, [](const CGXStyle& x, const CGXStyle& y) { return x.GetPlaces() == y.GetPlaces(); }},
      {I::BaseStyle, [](const CGXStyle& x, const CGXStyle& y) { return x.GetBaseStyle() == y.GetBaseStyle(); }},
      {I::ChoicesList, [](const CGXStyle& x, const CGXStyle& y) { return x.GetChoicesList() == y.GetChoicesList(); }},
      {I::ItemData, [](const CGXStyle& x, const CGXStyle& y) { return x.GetItemData() == y.GetItemData(); }},
  };
  for (const Check& check : kChecks) {
    if (!b.GetInclude(check.bit)) continue;
    // The include test comes first, so a value that a does not set is never compared. With b's
    // mask 0x60 (TextColor, WrapText) and a's 0x20, equal text colours pass and the missing 0x40
    // then gives FALSE. The argument order matters: the border and font checks are containment
    // tests too, with a as the container.
    if (!a.GetInclude(check.bit) || !check.equal(a, b)) return FALSE;
  }
  // User attributes are compared last, by the contents of the maps and not by an include bit.
  return UserAttributesContain(a, b) ? TRUE : FALSE;
}

void GXInitStyleCompareSubsetImp() {
  GxInstallFeatureImp<CGXStyleCompareSubsetImp>(GXGetLibraryState()->m_pStyleCompareSubsetImp);
}

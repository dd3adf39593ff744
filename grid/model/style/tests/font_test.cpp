/*
 * Checks that a font is a compact key of optional attributes and that drawing data is shared
 * between fonts with equal keys. GetFontData finds or creates a record in the current font state
 * and takes one reference; copies take another, and a change of key or destruction gives it back.
 * Other tests cover merging, the face table, LOGFONT conversions and the text form. Tests on the
 * shared state compare record counts with a starting value and compute sizes from its resolution.
 */
#include "grid/model/style/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "grid/model/style/font_state.h"
#include "grid/model/style/style.h"

namespace {

int RecordCount() { return GXGetFontState()->m_mapFontData.GetCount(); }

// Three fields mark unset with all bits on: 15, 511 and 1023, the last also being the face index
// for an empty name. All other bits start at zero.
TEST(Font, UnsetFieldsAndPackedValue) {
  CGXFont f;
  EXPECT_EQ(f.GetPackedValue(), (0xFull << 4) | (511ull << 21) | (1023ull << 32));
  EXPECT_FALSE(f.GetIncludeWeight() || f.GetIncludeSize() || f.GetIncludeOrientation() || f.GetIncludeFaceName());
  EXPECT_FALSE(f.GetIncludeItalic() || f.GetIncludeUnderline() || f.GetIncludeStrikeOut());
  EXPECT_FALSE(f.HasFontDataReference());
}

TEST(Font, SizeOrientationAndWeightConversions) {
  // Sizes are kept in quarter points, without sign, cut to a whole number and capped at 1023. So
  // 10.3 * 4 = 41.2 is stored as 41 and reads back as 10.25, while 300 reads back as 255.75.
  struct Size {
    double points;
    unsigned quarters;
  } sizes[] = {{300, 1023}, {-10, 40}, {10.3, 41}, {255.75, 1023}, {8.25, 33}, {0.1, 0}};
  for (auto& c : sizes) {
    CGXFont f;
    f.SetSize(c.points);
    EXPECT_EQ(f.GetSizeQuarterPoints(), c.quarters) << c.points;
    EXPECT_DOUBLE_EQ(f.GetSize(), c.quarters * 0.25);
  }
  // Angles are wrapped into one turn and then cut to whole degrees. -3601 tenths wraps to 3599 and
  // gives 359; dropping the last digit first would leave -360 and give 0.
  struct Orientation {
    LONG tenths;
    unsigned degrees;
  } orientations[] = {{-900, 270}, {3600, 0}, {455, 45}, {-3601, 359}, {7205, 0}, {0, 0}};
  for (auto& c : orientations) {
    CGXFont f;
    f.SetOrientation(c.tenths);
    EXPECT_EQ(f.GetOrientationDegrees(), c.degrees) << c.tenths;
    EXPECT_EQ(f.GetOrientation(), (LONG)c.degrees * 10);
    EXPECT_TRUE(f.GetIncludeOrientation());
  }
  CGXFont f;
  // The weight is stored in hundreds: 700 becomes 7, and 150 is cut to 1, so it reads back as 100.
  EXPECT_EQ(f.SetWeight(700).GetWeightCode(), 7u);
  EXPECT_TRUE(f.GetBold());
  EXPECT_EQ(f.SetBold(FALSE).GetWeight(), 400);
  EXPECT_EQ(f.SetWeight(150).GetWeight(), 100);
}

TEST(Font, SetIncludeUnsetsFields) {
  CGXFont f;
  f.SetWeight(700).SetSize(10).SetItalic(TRUE).SetUnderline(TRUE).SetStrikeOut(FALSE).SetOrientation(900);
  f.SetFaceName("DejaVu Sans");
  EXPECT_TRUE(f.GetItalic() && f.GetUnderline() && !f.GetStrikeOut() && f.GetIncludeStrikeOut());
  f.SetIncludeWeight(FALSE).SetIncludeSize(FALSE).SetIncludeItalic(FALSE).SetIncludeUnderline(FALSE);
  f.SetIncludeStrikeOut(FALSE).SetIncludeOrientation(FALSE).SetIncludeFaceName(FALSE);
  // Unsetting an attribute must also wipe its old value, because a leftover would give the font a
  // different key and a record of its own.
  EXPECT_EQ(f.GetFontKey(), CGXFont().GetFontKey());
}

TEST(Font, EqualFontsShareOneRecordUntilTheLastReferenceGoes) {
  int before = RecordCount();
  auto* a = new CGXFont;
  a->SetWeight(700).SetSize(11).SetItalic(TRUE).SetFaceName("Liberation Serif");
  auto* b = new CGXFont;
  b->SetFaceName("Liberation Serif").SetItalic(TRUE).SetSize(11).SetWeight(700);
  EXPECT_EQ(a->GetFontKey(), b->GetFontKey());
  EXPECT_TRUE(*a == *b);

  // A font takes its reference on the first GetFontData, not when it is built, so the count goes
  // 1, 2 for a and b, then 3 and 4 for the copy and the assigned font.
  CGXFontData* da = a->GetFontData();
  EXPECT_TRUE(a->HasFontDataReference());
  EXPECT_EQ(da->m_nRefCount, 1);
  EXPECT_EQ(b->GetFontData(), da);
  EXPECT_EQ(da->m_nRefCount, 2);
  EXPECT_EQ(RecordCount(), before + 1);
  {
    CGXFont copy(*a);
    EXPECT_EQ(da->m_nRefCount, 3);
    CGXFont assigned;
    assigned = *b;
    EXPECT_EQ(da->m_nRefCount, 4);
    // Assigning an equal font changes nothing.
    assigned = *a;
    EXPECT_EQ(da->m_nRefCount, 4);
  }
  EXPECT_EQ(da->m_nRefCount, 2);
  // A setter changes the key and drops the reference.
  a->SetUnderline(TRUE);
  EXPECT_FALSE(a->HasFontDataReference());
  EXPECT_EQ(da->m_nRefCount, 1);
  // b holds the last reference, so deleting it removes the record; a gave its own back above, and
  // its deletion changes nothing.
  delete b;
  EXPECT_EQ(RecordCount(), before);
  delete a;
  EXPECT_EQ(RecordCount(), before);
}

TEST(Font, MergeModes) {
  CGXFont mine;
  mine.SetWeight(400).SetSize(10).SetItalic(FALSE);
  CGXFont other;
  other.SetWeight(700).SetUnderline(TRUE).SetOrientation(900);

  // Override takes each attribute that other sets; apply-new takes only those that mine lacks, so
  // the weight stays 400; copy also takes over what other leaves unset, so italic and size go;
  // exclude unsets whatever other sets. A weight of -1 stands for unset.
  struct Case {
    int mode;
    LONG weight;
    bool underline;
    bool italicSet;
    bool sizeSet;
    bool orientationSet;
  } cases[] = {
      {gxOverride, 700, true, true, true, true},
      {gxApplyNew, 400, true, true, true, true},
      {gxCopy, 700, true, false, false, true},
      {gxExclude, -1, false, true, true, false},
  };
  for (auto& c : cases) {
    CGXFont f(mine);
    f.MergeFont(other, c.mode);
    if (c.weight < 0)
      EXPECT_FALSE(f.GetIncludeWeight()) << c.mode;
    else
      EXPECT_EQ(f.GetWeight(), c.weight) << c.mode;
    EXPECT_EQ((bool)(f.GetIncludeUnderline() && f.GetUnderline()), c.underline) << c.mode;
    EXPECT_EQ((bool)f.GetIncludeItalic(), c.italicSet) << c.mode;
    EXPECT_EQ((bool)f.GetIncludeSize(), c.sizeSet) << c.mode;
    EXPECT_EQ((bool)f.GetIncludeOrientation(), c.orientationSet) << c.mode;
  }
  // Mode 3 with a font that sets only the weight unsets the weight and keeps the rest.
  CGXFont f(mine), weightOnly;
  weightOnly.SetWeight(900);
  f.MergeFont(weightOnly, gxExclude);
  CGXFont expect;
  expect.SetSize(10).SetItalic(FALSE);
  EXPECT_EQ(f.GetFontKey(), expect.GetFontKey());
}

TEST(Font, MergeDropsAReferenceWhenTheKeyChanges) {
  CGXFont f;
  f.SetSize(9);
  CGXFontData* d = f.GetFontData();
  EXPECT_EQ(d->m_nRefCount, 1);
  CGXFont same;
  same.SetSize(9);
  // Merging an equal value leaves the key alone, so the reference is kept.
  f.MergeFont(same, gxOverride);
  EXPECT_TRUE(f.HasFontDataReference());
  f.MergeFont(CGXFont().SetBold(TRUE), gxOverride);
  EXPECT_FALSE(f.HasFontDataReference());
}

// The argument is a subset when each attribute it sets is set in big to the same value. An empty
// font therefore passes, and underline FALSE fails because big leaves underline unset.
TEST(Font, IsSubSet) {
  CGXFont big;
  big.SetWeight(700).SetSize(12).SetItalic(TRUE);
  struct Case {
    std::function<void(CGXFont&)> make;
    BOOL subset;
  } cases[] = {
      {[](CGXFont&) {}, TRUE},
      {[](CGXFont& f) { f.SetWeight(700); }, TRUE},
      {[](CGXFont& f) { f.SetWeight(700).SetItalic(TRUE); }, TRUE},
      {[](CGXFont& f) { f.SetItalic(FALSE); }, FALSE},
      {[](CGXFont& f) { f.SetUnderline(FALSE); }, FALSE},
      {[](CGXFont& f) { f.SetSize(11); }, FALSE},
  };
  for (auto& c : cases) {
    CGXFont f;
    c.make(f);
    EXPECT_EQ(big.IsSubSet(f), c.subset);
  }
}

TEST(Font, FaceTable) {
  GX_FONT_STATE table(96, 96);
  // 1023 means no face, so a table holds at most 1023 names, with indexes 0 to 1022. A full table
  // still finds the names it has and answers 1023 for a new one.
  EXPECT_EQ(table.LookupFaceIndex("", 0, 0), 1023u);
  EXPECT_EQ(table.LookupFaceIndex(nullptr, 0, 0), 1023u);
  // Arial has an index from the start.
  EXPECT_EQ(table.LookupFaceIndex("Arial", 0, 0), 0u);
  unsigned a = table.LookupFaceIndex("Face A", 0x22, 204);
  EXPECT_EQ(a, 1u);
  // The name alone decides the match; the other arguments count only when the entry is made, as
  // the tag 204 still in place shows.
  EXPECT_EQ(table.LookupFaceIndex("Face A", 0, 0), a);
  EXPECT_EQ(table.GetFaceTag(a), 204);
  EXPECT_EQ(table.GetFaceTag(999), 0);
  EXPECT_EQ(table.GetFaceEntry(999), nullptr);
  ASSERT_NE(table.GetFaceEntry(a), nullptr);
  EXPECT_EQ(table.GetFaceEntry(a)->m_nPitchAndFamily, 0x22);

  // A "face (script)" name gives LOGFONTs its face part.
  unsigned s = table.LookupFaceIndex("Face B (Cyrillic)", 0, 204);
  EXPECT_EQ(table.GetFaceEntry(s)->GetFaceName(), CString("Face B"));

  for (int i = table.GetIndexCount(); i < 1023; i++) {
    CString name;
    name.Format("Face %04d", i);
    EXPECT_EQ(table.LookupFaceIndex(name, 0, 0), (unsigned)i);
  }
  EXPECT_EQ(table.GetIndexCount(), 1023);
  EXPECT_EQ(table.LookupFaceIndex("One Too Many", 0, 0), 1023u);
  EXPECT_EQ(table.LookupFaceIndex("Face A", 0, 0), a);
}

TEST(Font, LogFontConversions) {
  int dpi = GXGetFontState()->m_nLogPixelsY;
  LOGFONT lf = {};
  // At 96 dots per inch this is -16, and 16 * 288 / 96 = 48 quarter points. The 288 is 72 points
  // per inch times 4.
  lf.lfHeight = -dpi / 6;  // 12 points
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 1;
  strcpy(lf.lfFaceName, "DejaVu Sans");
  CGXFont f;
  f.SetLogFont(lf);
  EXPECT_EQ(f.GetSizeQuarterPoints(), (unsigned)(dpi / 6 * 288 / dpi));
  EXPECT_EQ(f.GetWeight(), 700);
  EXPECT_TRUE(f.GetIncludeItalic() && f.GetItalic());
  EXPECT_TRUE(f.GetIncludeUnderline() && !f.GetUnderline());
  EXPECT_TRUE(f.GetIncludeStrikeOut() && f.GetStrikeOut());
  EXPECT_EQ(f.GetFaceName(), CString("DejaVu Sans"));
  EXPECT_FALSE(f.GetIncludeOrientation());

  LOGFONT back;
  f.BuildLogFont(back);
  EXPECT_EQ(back.lfHeight, -(LONG)(f.GetSizeQuarterPoints() * dpi / 288));
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_STREQ(back.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(back.lfEscapement, 0);

  f.SetOrientation(900);
  f.BuildLogFont(back);
  EXPECT_EQ(back.lfEscapement, 900);
  EXPECT_EQ(back.lfOrientation, 900);
  // A set orientation fills both angle fields in tenths of a degree and also adds 4 to the pitch
  // and family of the face.
  EXPECT_EQ(back.lfPitchAndFamily, GxGetFontFaceEntry(f.GetFaceIndex())->m_nPitchAndFamily + 4);

  LOGFONT scaled;
  f.GetScaledLogFont(scaled, 200);
  EXPECT_EQ(scaled.lfHeight, 2 * f.GetLogFont().lfHeight);

  // Unset fields stay zero; a font without a face leaves the face name empty.
  CGXFont bare;
  bare.SetSize(10).SetIncludeFaceName(FALSE);
  bare.BuildLogFont(back);
  EXPECT_STREQ(back.lfFaceName, "");
  EXPECT_EQ(back.lfWeight, 0);
  EXPECT_EQ(back.lfItalic, 0);
}

TEST(Font, DefaultFont) {
  CGXFont f;
  f.SetDefault();
  int dpi = GXGetFontState()->m_nLogPixelsY;
  // The default is 11 pixels high: at 96 dots per inch, 11 * 288 / 96 = 33 quarter points, or 8.25
  // points.
  EXPECT_EQ(f.GetSizeQuarterPoints(), (unsigned)(11 * 288 / dpi));
  EXPECT_EQ(f.GetWeight(), 400);
  EXPECT_EQ(f.GetFaceName(), CString("Arial"));
  EXPECT_TRUE(f.GetIncludeItalic() && !f.GetItalic());
  EXPECT_TRUE(f.GetIncludeUnderline() && !f.GetUnderline());
  EXPECT_FALSE(f.GetIncludeOrientation());
}

TEST(Font, FormatText) {
  CString s;
  CGXFont().FormatText(s);
  EXPECT_EQ(s, CString(",,,,,,"));
  CGXFont f;
  // The size is printed in whole points, so 10.75 becomes 10. Underline is set to FALSE and prints
  // 0, while the unset strikeout leaves its place empty.
  f.SetFaceName("Arial").SetSize(10.75).SetWeight(700).SetItalic(TRUE).SetUnderline(FALSE).SetOrientation(450);
  f.FormatText(s);
  EXPECT_EQ(s, CString("Arial,10,700,1,0,,450"));
}

}  // namespace

namespace {

TEST(FontFaces, InstalledFacesComeFromTheEnumeration) {
  GX_FONT_STATE* fs = GXGetFontState();
  CString script = fs->GetScriptName(0);
  ASSERT_FALSE(script.IsEmpty());
  unsigned plain = fs->LookupFaceIndex("DejaVu Sans", 0, 0);
  const GX_FONT_FACE_ENTRY* e = fs->GetFaceEntry(plain);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->m_dwFlags & GX_FONT_FACE_ENTRY::flagEnumerated);
  EXPECT_TRUE(e->m_dwFlags & GX_FONT_FACE_ENTRY::flagPlain);
  EXPECT_NE(e->m_nPitchAndFamily, 0);

  CString both = "DejaVu Sans (" + script + ")";
  const GX_FONT_FACE_ENTRY* s = fs->GetFaceEntry(fs->LookupFaceIndex(both, 0, 0));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->m_dwFlags & GX_FONT_FACE_ENTRY::flagEnumerated);
  EXPECT_FALSE(s->m_dwFlags & GX_FONT_FACE_ENTRY::flagPlain);
  EXPECT_EQ(s->GetFaceName(), CString("DejaVu Sans"));

  // A LOGFONT of a script character set finds the "face (script)" entry; its LOGFONT gets the bare face back.
  LOGFONT lf = {};
  strcpy(lf.lfFaceName, "DejaVu Sans");
  lf.lfCharSet = 0;
  lf.lfHeight = -12;
  CGXFont f;
  f.SetLogFont(lf);
  // Character set 0 leads to the plain entry here, not to the one with the script in its name.
  EXPECT_EQ(f.GetFaceIndex(), plain);
  LOGFONT back;
  f.BuildLogFont(back);
  EXPECT_STREQ(back.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(back.lfCharSet, e->m_nCharSet);
}

// A copy shares the record of its source until its key changes; from then on it draws with its own record, and
// the source keeps its own.
TEST(Font, CopiesFollowTheirKeyToItsRecord) {
  CGXFont source;
  source.SetSize(10).SetFaceName("Liberation Sans");
  CGXFontData* sourceData = source.GetFontData();
  const LONG sourceHeight = source.GetLogFont().lfHeight;
  // The three rounds change the copy's key by a setter, by a merge and by assignment.
  for (int how = 0; how < 3; how++) {
    CGXFont copy(source);
    EXPECT_EQ(sourceData->m_nRefCount, 2) << how;
    if (how == 0) copy.SetSize(20);
    else if (how == 1) copy.MergeFont(CGXFont().SetSize(20), gxOverride);
    else copy = CGXFont(source).SetSize(20);
    EXPECT_EQ(sourceData->m_nRefCount, 1) << how;
    EXPECT_NE(copy.GetFontData(), sourceData) << how;
    // Heights are cut to whole pixels: at 96 dots per inch, size 10 gives 40 * 96 / 288 = 13 and
    // size 20 gives 26, an exact double.
    EXPECT_EQ(copy.GetLogFont().lfHeight, 2 * sourceHeight) << how;
    EXPECT_EQ(source.GetLogFont().lfHeight, sourceHeight) << how;
  }
  EXPECT_EQ(sourceData->m_nRefCount, 1);
}

// A font whose reference was taken under one font state and that goes under another leaves the other state's
// record of the same key alone.
TEST(Font, ReleaseUnderAnotherFontStateKeepsThatStatesRecord) {
  auto* outer = new CGXFont;
  outer->SetSize(9).SetWeight(900).SetStrikeOut(TRUE);
  CGXFontData* outerData = outer->GetFontData();
  GX_FONT_STATE other(96, 96);
  {
    GxFontStateScope scope(&other);
    CGXFont inner(*outer);
    // The copy may carry a reference to the outer record; it is released so that GetFontData looks
    // the key up in the state now in scope.
    inner.ReleaseFontData();
    CGXFontData* innerData = inner.GetFontData();
    ASSERT_NE(innerData, outerData);
    // The key of outer also exists in the current state, so a release by key alone would lower the
    // count of inner's record.
    delete outer;
    EXPECT_EQ(innerData->m_nRefCount, 1);
    EXPECT_EQ(other.m_mapFontData.GetCount(), 1);
  }
}

}  // namespace

// Fonts compare by the LOGFONT records they make: an attribute set to its default equals one left unset.
TEST(Font, EqualityComparesTheWholeLogFont) {
  struct Case {
    CGXFont a, b;
    bool equal;
  } cases[] = {
      {CGXFont().SetItalic(FALSE), CGXFont(), true},
      {CGXFont().SetItalic(TRUE), CGXFont(), false},
      {CGXFont().SetFaceName("Liberation Sans").SetSize(10), CGXFont().SetSize(10).SetFaceName("Liberation Sans"),
       true},
      {CGXFont().SetSize(10), CGXFont().SetSize(11), false},
  };
  for (const Case& c : cases) {
    // In the first case the keys differ, since italic is set in one font only, yet both make the
    // same LOGFONT.
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

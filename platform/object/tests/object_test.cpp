/*
 * Exercises run-time class information on a small family: a shape base and two leaves that each
 * set m_sides in their constructor. The tests walk the base-class chain, create objects from a
 * class record or from a name, and check casts that depend on the object's real class. A created
 * object is held in a unique_ptr, because the caller owns what CreateObject returns.
 */
#include "platform/object/object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Declared with DECLARE_DYNAMIC, not DECLARE_DYNCREATE, so it has a class record but cannot be
// created through it; a test below relies on that.
class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
public:
  int m_sides = 0;
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CSquare : public CShape {
  DECLARE_DYNCREATE(CSquare)
public:
  CSquare() { m_sides = 4; }
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

class CTriangle : public CShape {
  DECLARE_DYNCREATE(CTriangle)
public:
  CTriangle() { m_sides = 3; }
};
IMPLEMENT_DYNCREATE(CTriangle, CShape)
}  // namespace

TEST(RuntimeClass, DescribesTheClassAndItsBases) {
  const CRuntimeClass* c = RUNTIME_CLASS(CSquare);
  EXPECT_STREQ("CSquare", c->m_lpszClassName);
  EXPECT_EQ((int)sizeof(CSquare), c->m_nObjectSize);
  EXPECT_EQ(0xFFFFu, c->m_wSchema);
  EXPECT_EQ(RUNTIME_CLASS(CShape), c->m_pBaseClass);
  EXPECT_EQ(RUNTIME_CLASS(CObject), RUNTIME_CLASS(CShape)->m_pBaseClass);
  EXPECT_TRUE(c->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(c->IsDerivedFrom(c));
  // Siblings share a base but neither derives from the other, and the next line checks that
  // derivation does not run downwards.
  EXPECT_FALSE(c->IsDerivedFrom(RUNTIME_CLASS(CTriangle)));
  EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(c));
}

TEST(RuntimeClass, CreatesObjectsByClassAndByName) {
  std::unique_ptr<CObject> o(RUNTIME_CLASS(CTriangle)->CreateObject());
  ASSERT_TRUE(o);
  EXPECT_EQ(RUNTIME_CLASS(CTriangle), o->GetRuntimeClass());
  // The 3 is set by the CTriangle constructor, so it proves that CreateObject really constructed
  // the object.
  EXPECT_EQ(3, static_cast<CTriangle*>(o.get())->m_sides);

  EXPECT_EQ(RUNTIME_CLASS(CSquare), CRuntimeClass::FromName("CSquare"));
  EXPECT_EQ(RUNTIME_CLASS(CObject), CRuntimeClass::FromName("CObject"));
  std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CSquare"));
  ASSERT_TRUE(byName);
  EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CSquare)));

  // Unknown names and classes without dynamic creation give null.
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchClass"));
  EXPECT_EQ(nullptr, CRuntimeClass::FromName(nullptr));
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CNoSuchClass"));
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
}

TEST(RuntimeClass, KindOfAndDowncasts) {
  CSquare square;
  CObject* o = &square;
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(o->IsKindOf(RUNTIME_CLASS(CTriangle)));
  EXPECT_FALSE(o->IsSerializable());

  EXPECT_EQ(&square, DYNAMIC_DOWNCAST(CShape, o));
  EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CTriangle, o));
  CObject* none = nullptr;
  EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CShape, none));
  EXPECT_EQ(4, STATIC_DOWNCAST(CShape, o)->m_sides);
}

/*
 * Keeps a tree of named nodes with text pairs and moves it to and from a caller's store. A node
 * accepts values and children only after its Create has succeeded. The typed SetValue overloads
 * end in the text one and the typed GetValue overloads start from it, so a store sees nothing but
 * strings. Saving and loading walk down from a node, finding each record by its path of names.
 * Child lists hold plain pointers: the factory that made a node deletes it, and a node's
 * destructor first unlinks it from parent and children.
 */
#include "toolkit/frames/persistence/persistent_tree_node.h"

#include <cstdlib>
#include <vector>

#include "toolkit/frames/persistence/node_store.h"

IMPLEMENT_DYNCREATE(SECPersistentTreeNode, CObject)

namespace {
constexpr int kPieceLetters = 250;
// These suffixes are part of the saved form, so changing one makes stored blocks unreadable. A
// long block under "big" lives in big_BinCount, big_BinVal0, big_BinVal1 and so on.
constexpr const char* kBinCount = "_BinCount";
constexpr const char* kBinVal = "_BinVal";

CString PieceKey(const CString& key, int index) {
  CString s;
  s.Format("%s%s%d", (LPCTSTR)key, kBinVal, index);
  return s;
}

// Base 10, leading white space and a sign allowed, stopping at the first non-digit.
long ParseLong(const CString& text) { return std::strtol((LPCTSTR)text, nullptr, 10); }
}  // namespace

// ---- factory ---------------------------------------------------------------------------------------------------------

SECPTNFactory::~SECPTNFactory() {
  // A node's destructor runs its own factory; the list is emptied first so nothing here is visited twice.
  while (!m_nodes.IsEmpty()) delete m_nodes.RemoveHead();
}

SECPersistentTreeNode* SECPTNFactory::Create(const CString& name, SECPersistentTreeNode* pParent) {
  return Create(RUNTIME_CLASS(SECPersistentTreeNode), name, pParent);
}

SECPersistentTreeNode* SECPTNFactory::Create(CRuntimeClass* pClass, const CString& name,
                                             SECPersistentTreeNode* pParent) {
  if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(SECPersistentTreeNode))) return nullptr;
  auto* node = static_cast<SECPersistentTreeNode*>(pClass->CreateObject());
  if (!node) return nullptr;
  POSITION pos = m_nodes.AddTail(node);
  if (node->Create(name, pParent) != PTN_OK) {
    // The entry goes before the node does: left in the list, it would be deleted a second time by
    // the factory's destructor.
    m_nodes.RemoveAt(pos);
    delete node;
    return nullptr;
  }
  return node;
}

BOOL SECPTNFactory::Destroy(SECPersistentTreeNode* pNode) {
  POSITION pos = m_nodes.Find(pNode);
  if (!pos) return FALSE;
  m_nodes.RemoveAt(pos);
  delete pNode;
  return TRUE;
}

// ---- node --------------------------------------------------------------------------------------------------------------

SECPersistentTreeNode::~SECPersistentTreeNode() {
  while (!m_pairs.IsEmpty()) delete m_pairs.RemoveHead();
  // Neither side keeps a pointer to a node that is gone; the factory member then deletes the children it made.
  if (m_pParent) {
    // No position is a normal outcome: a node refused by its parent, such as a second "Bars", has
    // m_pParent set but was not added to the list.
    POSITION pos = m_pParent->m_children.Find(this);
    if (pos) m_pParent->m_children.RemoveAt(pos);
  }
  while (!m_children.IsEmpty()) m_children.RemoveHead()->m_pParent = nullptr;
}

// The first two checks are reported together: an empty name on a created node gives 1 | 4 = 5.
// m_bCreated is set last, once the parent has accepted the node, so a refused node can be created
// again under another name.
UINT SECPersistentTreeNode::Create(const CString& name, SECPersistentTreeNode* pParent) {
  UINT result = m_bCreated ? PTN_ALREADY_CREATED : PTN_OK;
  if (name.IsEmpty()) result |= PTN_EMPTY_NAME;
  if (result != PTN_OK) return result;
  m_strName = name;
  m_pParent = pParent;
  if (pParent) {
    UINT added = pParent->AddChild(this);
    if (added & PTN_CHILD_EXISTS) return PTN_CHILD_EXISTS;
    if (added != PTN_OK) return PTN_FAILED;
  }
  m_bCreated = TRUE;
  return PTN_OK;
}

// Only lists the pointer: who deletes the child does not change, and m_pParent is set by the
// child's own Create, which calls this.
UINT SECPersistentTreeNode::AddChild(SECPersistentTreeNode* pChild) {
  if (!m_bCreated) return PTN_NOT_CREATED;
  if (!pChild) return PTN_EMPTY_NAME;
  if (FindChild(pChild->GetName())) return PTN_CHILD_EXISTS;
  m_children.AddTail(pChild);
  return PTN_OK;
}

SECPersistentTreeNode* SECPersistentTreeNode::FindChild(const CString& name) const {
  for (POSITION pos = m_children.GetHeadPosition(); pos;) {
    SECPersistentTreeNode* child = m_children.GetNext(pos);
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

SECPersistentTreeNode::SECPersTreeNodeKeyValuePair* SECPersistentTreeNode::FindPair(const CString& key,
                                                                                     POSITION* pPos) const {
  for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
    POSITION at = pos;
    SECPersTreeNodeKeyValuePair* pair = m_pairs.GetNext(pos);
    if (pair->m_strKey == key) {
      if (pPos) *pPos = at;
      return pair;
    }
  }
  return nullptr;
}

// The checks combine, so an empty key on an uncreated node gives 2 | 8 = 10, and nothing is
// stored. A replaced value keeps its pair's place and a new key goes to the tail; saving follows
// that order.
UINT SECPersistentTreeNode::SetValue(const CString& key, const CString& value, BOOL bReplace) {
  UINT result = m_bCreated ? PTN_OK : PTN_NOT_CREATED;
  if (key.IsEmpty()) result |= PTN_EMPTY_KEY;
  SECPersTreeNodeKeyValuePair* pair = key.IsEmpty() ? nullptr : FindPair(key);
  if (pair && !bReplace) result |= PTN_KEY_EXISTS;
  if (result != PTN_OK) return result;
  if (!pair) {
    pair = new SECPersTreeNodeKeyValuePair(key, CString());
    m_pairs.AddTail(pair);
  }
  pair->m_strValue = value;
  return PTN_OK;
}

UINT SECPersistentTreeNode::SetValue(const CString& key, int value, BOOL bReplace) {
  CString text;
  text.Format("%d", value);
  return SetValue(key, text, bReplace);
}

UINT SECPersistentTreeNode::SetValue(const CString& key, bool value, BOOL bReplace) {
  // The explicit CString matters: a bare const char* converts to bool in preference to CString, so
  // the call would pick this same overload and recurse without end.
  return SetValue(key, CString(value ? "True" : "False"), bReplace);
}

// Up to 125 bytes make at most 250 letters and go under the key itself; a longer block is cut into
// pieces under derived keys. Example: 0x1F has low nibble 15 and high nibble 1, giving "PB".
UINT SECPersistentTreeNode::SetValue(const CString& key, const BYTE* pData, UINT nLength, BOOL bReplace) {
  if (!pData) return PTN_NULL_DATA;
  // Each byte as two letters from 'A': the low nibble first.
  std::string letters;
  letters.reserve((size_t)nLength * 2);
  for (UINT i = 0; i < nLength; ++i) {
    letters.push_back((char)('A' + (pData[i] & 0x0F)));
    letters.push_back((char)('A' + (pData[i] >> 4)));
  }
  if (letters.size() <= (size_t)kPieceLetters) return SetValue(key, CString(letters.c_str()), bReplace);
  // Rounds up: 200 bytes are 400 letters, and (400 + 249) / 250 = 2 pieces, of 250 and 150
  // letters.
  int pieces = (int)((letters.size() + kPieceLetters - 1) / kPieceLetters);
  UINT result = SetValue(key + kBinCount, pieces, TRUE);
  if (result != PTN_OK) return result;
  for (int i = 0; i < pieces; ++i) {
    std::string piece = letters.substr((size_t)i * kPieceLetters, kPieceLetters);
    result = SetValue(PieceKey(key, i), CString(piece.c_str()), TRUE);
    if (result != PTN_OK) return result;
  }
  return PTN_OK;
}

UINT SECPersistentTreeNode::RemoveKey(const CString& key) {
  POSITION pos = nullptr;
  SECPersTreeNodeKeyValuePair* pair = FindPair(key, &pos);
  if (!pair) return PTN_KEY_NOT_FOUND;
  m_pairs.RemoveAt(pos);
  delete pair;
  return PTN_OK;
}

UINT SECPersistentTreeNode::GetValue(const CString& key, CString& value, const CString& def) {
  value = def;
  SECPersTreeNodeKeyValuePair* pair = FindPair(key);
  if (!pair) return PTN_KEY_NOT_FOUND;
  value = pair->m_strValue;
  return PTN_OK;
}

UINT SECPersistentTreeNode::GetValue(const CString& key, long& value, long def) {
  value = def;
  CString text;
  UINT result = GetValue(key, text);
  if (result == PTN_OK) value = ParseLong(text);
  return result;
}

UINT SECPersistentTreeNode::GetValue(const CString& key, int& value, int def) {
  long v = 0;
  UINT result = GetValue(key, v, (long)def);
  value = (int)v;
  return result;
}

// A stored "-17" passes through long and comes out as 4294967279 where UINT has 32 bits.
UINT SECPersistentTreeNode::GetValue(const CString& key, UINT& value, UINT def) {
  long v = 0;
  UINT result = GetValue(key, v, (long)def);
  value = (UINT)v;
  return result;
}

UINT SECPersistentTreeNode::GetValue(const CString& key, unsigned long& value, unsigned long def) {
  long v = 0;
  UINT result = GetValue(key, v, (long)def);
  value = (unsigned long)v;
  return result;
}

// The default serves only a missing key. A present key gives true for "true" in any letter case
// and false for other text, "1" and "yes" included, with PTN_OK either way.
UINT SECPersistentTreeNode::GetValue(const CString& key, bool& value, bool def) {
  value = def;
  CString text;
  UINT result = GetValue(key, text);
  if (result == PTN_OK) {
    text.MakeUpper();
    value = text == "TRUE";
  }
  return result;
}

// The count key decides the form: if it exists, the pieces are joined and the plain key is not
// looked at. When neither key exists, pData and nLength are left as they were.
UINT SECPersistentTreeNode::GetValue(const CString& key, BYTE*& pData, UINT& nLength) {
  CString text;
  CString countText;
  if (GetValue(key + kBinCount, countText) == PTN_OK) {
    long count = ParseLong(countText);
    // A missing piece would shift every later byte: the value is refused instead.
    for (long i = 0; i < count; ++i) {
      CString piece;
      if (GetValue(PieceKey(key, (int)i), piece) != PTN_OK) {
        // Empty text fails the soundness test below, so the caller gets PTN_FAILED and not
        // PTN_KEY_NOT_FOUND.
        text.Empty();
        break;
      }
      text += piece;
    }
  } else if (GetValue(key, text) != PTN_OK) {
    return PTN_KEY_NOT_FOUND;
  }
  int letters = text.GetLength();
  std::vector<BYTE> bytes((size_t)letters / 2);
  bool sound = letters > 0 && letters % 2 == 0;
  LPCTSTR s = text;
  for (int i = 0; sound && i < letters; i += 2) {
    // Undoes the encoding: "PB" gives lo 15 and hi 1, and 1 * 16 + 15 = 31 = 0x1F.
    int lo = s[i] - 'A', hi = s[i + 1] - 'A';
    if (lo < 0 || lo > 15 || hi < 0 || hi > 15) sound = false;
    else bytes[(size_t)i / 2] = (BYTE)(hi * 16 + lo);
  }
  if (!sound) {
    pData = nullptr;
    nLength = 0;
    return PTN_FAILED;
  }
  pData = new BYTE[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), pData);
  nLength = (UINT)bytes.size();
  return PTN_OK;
}

void SECPersistentTreeNode::BuildPath(CStringList& path) const {
  for (const SECPersistentTreeNode* node = this; node; node = node->m_pParent) path.AddTail(node->m_strName);
}

UINT SECPersistentTreeNode::SaveToStore(SECNodeStore* pStore) {
  if (!m_bCreated || !pStore) return 0;
  CStringList path, names;
  BuildPath(path);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) names.AddTail(m_children.GetNext(pos)->GetName());
  // A failed write does not stop the rest: & still makes each call and only clears the result.
  // Child names are written with the parent because loading learns from them which child records
  // to read.
  UINT result = pStore->WriteNode(path);
  for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
    SECPersTreeNodeKeyValuePair* pair = m_pairs.GetNext(pos);
    result &= pStore->WriteValue(path, pair->m_strKey, pair->m_strValue);
  }
  result &= pStore->WriteChildNames(path, names);
  for (POSITION pos = m_children.GetHeadPosition(); pos;) result &= m_children.GetNext(pos)->SaveToStore(pStore);
  return result;
}

// The node must already be created under the name it was saved with, since its path of names is
// the lookup key. Stored pairs replace those with equal keys; other pairs stay.
UINT SECPersistentTreeNode::LoadFromStore(SECNodeStore* pStore) {
  if (!m_bCreated || !pStore) return 0;
  CStringList path, childNames, keys, values;
  BuildPath(path);
  if (!pStore->ReadNode(path, childNames, keys, values)) return 0;
  POSITION vpos = values.GetHeadPosition();
  for (POSITION kpos = keys.GetHeadPosition(); kpos && vpos;) {
    const CString& key = keys.GetNext(kpos);
    SetValue(key, values.GetNext(vpos), TRUE);
  }
  for (POSITION pos = childNames.GetHeadPosition(); pos;) {
    // Create attaches the child to this node before the recursive load, so the child's path
    // resolves in the store. It is deleted by m_factory, a member destroyed after m_children,
    // which is why the destructor clears each child's m_pParent first.
    SECPersistentTreeNode* child = m_factory.Create(childNames.GetNext(pos), this);
    if (child) child->LoadFromStore(pStore);
  }
  return 1;
}

// A small in-memory tree of named nodes holding text key/value pairs, written to and read from an SECNodeStore as
// a whole. Numbers, booleans and binary blocks have fixed text forms so that any store of strings can hold them.
#pragma once
#include "platform/collections/clist.h"
#include "platform/collections/lists.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class SECNodeStore;
class SECPersistentTreeNode;

// Result codes, bit flags combined where several apply.
enum : UINT {
  PTN_OK = 0,
  PTN_ALREADY_CREATED = 1,
  PTN_NOT_CREATED = 2,
  PTN_EMPTY_NAME = 4,  // also a null child
  PTN_EMPTY_KEY = 8,
  PTN_KEY_EXISTS = 16,
  PTN_CHILD_EXISTS = 32,
  PTN_KEY_NOT_FOUND = 64,
  PTN_NULL_DATA = 128,
  PTN_ENCODING_FAILED = 256,
  PTN_FAILED = 65535,  // the parent refused the child; stored binary text empty or damaged
};

// Creates nodes and owns them: its destructor deletes every node in its list.
class SECPTNFactory {
public:
  SECPTNFactory() = default;
  ~SECPTNFactory();
  SECPTNFactory(const SECPTNFactory&) = delete;
  SECPTNFactory& operator=(const SECPTNFactory&) = delete;

  // A created node of the class (SECPersistentTreeNode by default), or null when it cannot be made or created.
  SECPersistentTreeNode* Create(const CString& name, SECPersistentTreeNode* pParent);
  SECPersistentTreeNode* Create(CRuntimeClass* pClass, const CString& name, SECPersistentTreeNode* pParent);
  // Deletes a node this factory made; FALSE for any other node.
  BOOL Destroy(SECPersistentTreeNode* pNode);

private:
  CList<SECPersistentTreeNode*, SECPersistentTreeNode*> m_nodes;
};

class SECPersistentTreeNode : public CObject {
  DECLARE_DYNCREATE(SECPersistentTreeNode)
public:
  class SECPersTreeNodeKeyValuePair : public CObject {
  public:
    SECPersTreeNodeKeyValuePair(const CString& key, const CString& value) : m_strKey(key), m_strValue(value) {}
    CString m_strKey;
    CString m_strValue;
  };

  SECPersistentTreeNode() = default;
  ~SECPersistentTreeNode() override;
  SECPersistentTreeNode(const SECPersistentTreeNode&) = delete;
  SECPersistentTreeNode& operator=(const SECPersistentTreeNode&) = delete;

  virtual UINT Create(const CString& name, SECPersistentTreeNode* pParent = nullptr);
  virtual UINT SetValue(const CString& key, int value, BOOL bReplace = TRUE);
  virtual UINT SetValue(const CString& key, const CString& value, BOOL bReplace = TRUE);
  virtual UINT SetValue(const CString& key, bool value, BOOL bReplace = TRUE);
  virtual UINT SetValue(const CString& key, const BYTE* pData, UINT nLength, BOOL bReplace = TRUE);
  virtual UINT RemoveKey(const CString& key);
  virtual UINT GetValue(const CString& key, CString& value, const CString& def = CString());
  virtual UINT GetValue(const CString& key, UINT& value, UINT def = 0);
  virtual UINT GetValue(const CString& key, unsigned long& value, unsigned long def = 0);
  virtual UINT GetValue(const CString& key, int& value, int def = 0);
  virtual UINT GetValue(const CString& key, long& value, long def = 0);
  virtual UINT GetValue(const CString& key, bool& value, bool def = false);
  // A new buffer of the decoded bytes, owned by the caller (delete[]); 65535 and null when the stored text is
  // empty or damaged (a missing piece, an odd letter count, a letter outside A to P).
  virtual UINT GetValue(const CString& key, BYTE*& pData, UINT& nLength);
  // Writes this node, its pairs, its children's names and every child; BOOL of all writes (0 when not created).
  virtual UINT SaveToStore(SECNodeStore* pStore);
  // Reads this node's pairs and children from the store, making each child with this node's factory.
  virtual UINT LoadFromStore(SECNodeStore* pStore);
  virtual UINT AddChild(SECPersistentTreeNode* pChild);

  const CString& GetName() const { return m_strName; }
  SECPersistentTreeNode* GetParent() const { return m_pParent; }
  BOOL IsCreated() const { return m_bCreated; }
  const CList<SECPersistentTreeNode*, SECPersistentTreeNode*>& GetChildren() const { return m_children; }
  const CList<SECPersTreeNodeKeyValuePair*, SECPersTreeNodeKeyValuePair*>& GetPairs() const { return m_pairs; }
  SECPersistentTreeNode* FindChild(const CString& name) const;

protected:
  SECPersTreeNodeKeyValuePair* FindPair(const CString& key, POSITION* pPos = nullptr) const;
  void BuildPath(CStringList& path) const;

  CString m_strName;
  SECPersistentTreeNode* m_pParent = nullptr;
  SECPTNFactory m_factory;
  CList<SECPersistentTreeNode*, SECPersistentTreeNode*> m_children;
  CList<SECPersTreeNodeKeyValuePair*, SECPersTreeNodeKeyValuePair*> m_pairs;
  BOOL m_bCreated = FALSE;
};

// The medium a persistence tree is saved to and loaded from, supplied by the caller. A path holds the node's own
// name first, then each ancestor's up to the root.
#pragma once
#include "platform/collections/lists.h"

class SECNodeStore {
public:
  virtual ~SECNodeStore() = default;
  virtual BOOL WriteNode(const CStringList& path) = 0;
  virtual BOOL WriteValue(const CStringList& path, const CString& key, const CString& value) = 0;
  virtual BOOL WriteChildNames(const CStringList& path, const CStringList& names) = 0;
  // Fills the node's child names and its keys and values (paired by position); FALSE when the node is unknown.
  virtual BOOL ReadNode(const CStringList& path, CStringList& childNames, CStringList& keys, CStringList& values) = 0;
};

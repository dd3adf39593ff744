// The tables OLE object cells keep their viewers, the interfaces of an embedded object and temporary global
// blocks in. Each owns what it holds and lets it go when cleared or destroyed.
#pragma once
#include <functional>
#include <map>

#include "platform/base/global_memory.h"
#include "platform/ole/interfaces.h"

// Key -> node, made on first request by the factory given at construction; owns the nodes.
template <class T>
class CGXNodeManager {
public:
  explicit CGXNodeManager(std::function<T*()> make) : m_make(std::move(make)) {}
  CGXNodeManager(const CGXNodeManager&) = delete;
  CGXNodeManager& operator=(const CGXNodeManager&) = delete;
  virtual ~CGXNodeManager() {
    for (auto& entry : m_nodes) delete entry.second;
  }
  // The key's node, made and stored when there is none; null only when the factory makes none.
  T* GetNode(DWORD key) {
    auto it = m_nodes.find(key);
    if (it != m_nodes.end()) return it->second;
    T* node = m_make();
    if (node) m_nodes.emplace(key, node);
    return node;
  }
  size_t GetCount() const { return m_nodes.size(); }

private:
  std::function<T*()> m_make;
  std::map<DWORD, T*> m_nodes;
};

// Interface id (by address) -> interface pointer, one reference held per entry.
template <class I>
class CGXInterfaceManager {
public:
  CGXInterfaceManager() = default;
  CGXInterfaceManager(const CGXInterfaceManager&) = delete;
  CGXInterfaceManager& operator=(const CGXInterfaceManager&) = delete;
  ~CGXInterfaceManager() { Clear(); }
  // Takes over the caller's reference; a pointer held under the id before is released first.
  void Set(const IID* piid, I* p) {
    auto it = m_entries.find(piid);
    if (it != m_entries.end()) {
      if (it->second) it->second->Release();
      it->second = p;
    } else {
      m_entries.emplace(piid, p);
    }
  }
  I* Get(const IID* piid) const {
    auto it = m_entries.find(piid);
    return it == m_entries.end() ? nullptr : it->second;
  }
  // Takes the entry out; with bRelease its reference is released, else it passes to the caller.
  I* Remove(const IID* piid, BOOL bRelease) {
    auto it = m_entries.find(piid);
    if (it == m_entries.end()) return nullptr;
    I* p = it->second;
    m_entries.erase(it);
    if (bRelease && p) {
      p->Release();
      return nullptr;
    }
    return p;
  }
  void Clear() {
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& entry : entries)
      if (entry.second) entry.second->Release();
  }
  size_t GetCount() const { return m_entries.size(); }

private:
  std::map<const IID*, I*> m_entries;
};

// Pointer -> global block, freed when cleared.
template <class K>
class CGXHandleManager {
public:
  CGXHandleManager() = default;
  CGXHandleManager(const CGXHandleManager&) = delete;
  CGXHandleManager& operator=(const CGXHandleManager&) = delete;
  virtual ~CGXHandleManager() { Clear(); }
  // A block stored under a key that held one before frees the earlier block.
  void Set(K key, HGLOBAL h) {
    auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second != h) Free(it->second);
    m_entries[key] = h;
  }
  HGLOBAL Get(K key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second;
  }
  virtual void Free(HGLOBAL h) { GlobalFree(h); }
  void Clear() {
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& entry : entries) Free(entry.second);
  }
  size_t GetCount() const { return m_entries.size(); }

private:
  std::map<K, HGLOBAL> m_entries;
};

// An SECNodeStore kept in memory: nodes by their joined path, each with its pairs and child names in order.
#pragma once
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/frames/persistence/node_store.h"

struct MemoryNode {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> children;
};

class MemoryNodeStore : public SECNodeStore {
public:
  static std::string Join(const CStringList& path) {
    std::string s;
    for (POSITION pos = path.GetHeadPosition(); pos;) s = std::string((LPCTSTR)path.GetNext(pos)) + "/" + s;
    return s;
  }
  BOOL WriteNode(const CStringList& path) override {
    nodes[Join(path)];
    return TRUE;
  }
  BOOL WriteValue(const CStringList& path, const CString& key, const CString& value) override {
    auto& pairs = nodes[Join(path)].pairs;
    for (auto& p : pairs)
      if (p.first == (LPCTSTR)key) return p.second = (LPCTSTR)value, TRUE;
    pairs.emplace_back((LPCTSTR)key, (LPCTSTR)value);
    return TRUE;
  }
  BOOL WriteChildNames(const CStringList& path, const CStringList& names) override {
    auto& children = nodes[Join(path)].children;
    children.clear();
    for (POSITION pos = names.GetHeadPosition(); pos;) children.emplace_back((LPCTSTR)names.GetNext(pos));
    return TRUE;
  }
  BOOL ReadNode(const CStringList& path, CStringList& childNames, CStringList& keys, CStringList& values) override {
    auto it = nodes.find(Join(path));
    if (it == nodes.end()) return FALSE;
    for (auto& c : it->second.children) childNames.AddTail(CString(c.c_str()));
    for (auto& p : it->second.pairs) {
      keys.AddTail(CString(p.first.c_str()));
      values.AddTail(CString(p.second.c_str()));
    }
    return TRUE;
  }
  std::map<std::string, MemoryNode> nodes;
};

// A store from lines of tab-separated fields: "path<TAB>key<TAB>value" gives a node a pair, "path<TAB>child" a
// child name (paths root first, as Join writes them).
inline void FillFromLines(MemoryNodeStore& store, const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() == 2) store.nodes[f[0]].children.push_back(f[1]);
    if (f.size() >= 3) store.nodes[f[0]].pairs.emplace_back(f[1], f[2]);
  }
}

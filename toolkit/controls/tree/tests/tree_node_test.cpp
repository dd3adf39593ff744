#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/controls/tree/tree_node.h"

namespace {

// A node that counts its deletions and records their order.
struct Probe : _Node {
  explicit Probe(std::string n, std::vector<std::string>* log = nullptr) : name(std::move(n)), log(log) {}
  ~Probe() override {
    if (log != nullptr) log->push_back(name);
  }
  std::string name;
  std::vector<std::string>* log;
};

std::string Name(const SECTreeNode* n) { return n != nullptr ? static_cast<const Probe*>(n)->name : "-"; }

// Children's names through the virtual getters, checking the back links on the way.
std::string Chain(const SECTreeNode& parent) {
  std::string s;
  const SECTreeNode* prev = nullptr;
  for (SECTreeNode* c = parent.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
    EXPECT_EQ(c->GetPrevSibling(), prev) << Name(c);
    EXPECT_EQ(c->GetParent(), &parent) << Name(c);
    s += Name(c);
    prev = c;
  }
  return s;
}

TEST(TreeNode, AddChildPositions) {
  struct Case {
    const char* start;  // children before the insert
    int after;          // -1 first, 1 or 2 last, else index of the sibling to follow
    const char* want;
    bool ok;
  } cases[] = {
      {"", -1, "x", true},     // first on a childless node: the only child
      {"", 2, "x", true},
      {"abc", -1, "xabc", true},
      {"abc", 1, "abcx", true},
      {"abc", 2, "abcx", true},  // 2 is read as last
      {"abc", 10, "axbc", true},  // after a
      {"abc", 12, "abcx", true},  // after the last child
  };
  for (const Case& c : cases) {
    Probe root("R");
    std::vector<Probe*> kids;
    for (const char* p = c.start; *p; ++p) {
      kids.push_back(new Probe(std::string(1, *p)));
      ASSERT_TRUE(root.AddChild(kids.back(), SECTreeNode::Last()));
    }
    auto* x = new Probe("x");
    SECTreeNode* after = c.after < 0 ? SECTreeNode::kFirst
                         : c.after < 10 ? reinterpret_cast<SECTreeNode*>(static_cast<uintptr_t>(c.after))
                                        : kids[c.after - 10];
    EXPECT_EQ(root.AddChild(x, after), c.ok);
    EXPECT_EQ(Chain(root), c.want) << c.start << " " << c.after;
    EXPECT_EQ(root.GetLastChild()->GetNextSibling(), nullptr);
  }
  // An insert-after that is no child fails: the node is in no chain.
  Probe root("R"), other("O");
  auto* a = new Probe("a");
  auto* stranger = new Probe("s");
  root.AddChild(a, SECTreeNode::Last());
  other.AddChild(stranger, SECTreeNode::Last());
  Probe lost("x");
  EXPECT_FALSE(root.AddChild(&lost, stranger));
  EXPECT_EQ(Chain(root), "a");
  lost.Unlink();
}

// R ─ a ─ a1 ─ a11
//   │   └ a2
//   └ b
struct Fixture {
  std::vector<std::string> log;
  Probe* root = new Probe("R", &log);
  Probe *a = Add(root, "a"), *a1 = Add(a, "a1"), *a11 = Add(a1, "a11"), *a2 = Add(a, "a2"), *b = Add(root, "b");
  Probe* Add(Probe* parent, const char* n) {
    auto* p = new Probe(n, &log);
    parent->AddChild(p, SECTreeNode::Last());
    return p;
  }
  ~Fixture() { delete root; }
};

TEST(TreeNode, WalksAndLevels) {
  Fixture f;
  std::string pre;
  for (SECTreeNode* n = f.root; n != nullptr; n = n->GetNextInOrder()) pre += Name(n) + " ";
  EXPECT_EQ(pre, "R a a1 a11 a2 b ");
  std::string back;
  for (SECTreeNode* n = f.b; n != nullptr; n = n->GetPrevInOrder()) back += Name(n) + " ";
  EXPECT_EQ(back, "b a2 a11 a1 a R ");
  struct Case {
    SECTreeNode* node;
    int level;
    const char *root, *lastSibling, *lastChild, *firstLeaf, *lastDescendant;
  } cases[] = {
      {f.root, 0, "R", "R", "b", "a11", "b"},
      {f.a, 1, "R", "b", "a2", "a11", "a2"},
      {f.a11, 3, "R", "a11", "-", "-", "a11"},
      {f.b, 1, "R", "b", "-", "-", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.node));
    EXPECT_EQ(c.node->GetLevel(), c.level);
    EXPECT_EQ(c.node->GetDepth(), c.level);
    EXPECT_EQ(Name(c.node->GetRoot()), c.root);
    EXPECT_EQ(Name(c.node->GetLastSibling()), c.lastSibling);
    EXPECT_EQ(Name(c.node->GetLastChild()), c.lastChild);
    EXPECT_EQ(Name(c.node->GetFirstLeaf()), c.firstLeaf);
    EXPECT_EQ(Name(c.node->GetLastDescendant()), c.lastDescendant);
  }
  EXPECT_TRUE(f.a->IsAncestorOf(f.a11));
  EXPECT_TRUE(f.a->IsAncestorOf(f.a));
  EXPECT_FALSE(f.a->IsAncestorOf(f.b));
  EXPECT_FALSE(f.a11->IsAncestorOf(f.a));
  EXPECT_FALSE(f.a->IsAncestorOf(nullptr));
}

TEST(TreeNode, UnlinkAndRemoveAllChildren) {
  Fixture f;
  // Unlinking a first child moves the parent's first child on; the node keeps its stale sibling link.
  f.a1->Unlink();
  EXPECT_EQ(Chain(*f.a), "a2");
  EXPECT_EQ(f.a1->GetParent(), nullptr);
  EXPECT_EQ(f.a1->GetNextSibling(), f.a2);
  EXPECT_TRUE(f.a->AddChild(f.a1, SECTreeNode::Last()));
  EXPECT_EQ(Chain(*f.a), "a2a1");
  EXPECT_EQ(f.a1->GetNextSibling(), nullptr);

  f.b->RemoveAllChildren();  // a leaf: nothing happens
  EXPECT_TRUE(f.log.empty());
  f.root->RemoveAllChildren();
  EXPECT_EQ(f.log, (std::vector<std::string>{"a2", "a11", "a1", "a", "b"}));  // leaves first
  EXPECT_EQ(f.root->GetFirstChild(), nullptr);
}

TEST(TreeNode, ItemNodeFieldsAndText) {
  _Node n;
  EXPECT_EQ(n.m_item.iImage, -12);
  EXPECT_EQ(n.m_item.iSelectedImage, -12);
  EXPECT_EQ(n.m_item.cChildren, 0);
  EXPECT_EQ(n.GetText(), nullptr);
  EXPECT_EQ(n.GetExState(), 0u);
  EXPECT_EQ(n.m_nRowHeight, 0);
  EXPECT_FALSE(n.IsExpanded());
  n.m_item.state = TVIS_BOLD;
  n.SetExpanded(TRUE);
  EXPECT_TRUE(n.IsExpanded());
  EXPECT_EQ(n.m_item.state, UINT(TVIS_BOLD | TVIS_EXPANDED));
  n.SetExpanded(FALSE);
  EXPECT_EQ(n.m_item.state, UINT(TVIS_BOLD));
  // Owned copies are replaced and freed (the sanitizer build catches a leak or a double free);
  // the callback marker is never freed.
  n.SetText("Agents");
  EXPECT_STREQ(n.GetText(), "Agents");
  n.SetText("Servers");
  EXPECT_STREQ(n.GetText(), "Servers");
  // Short labels live in the node, long ones on the heap; a node's own text set again (whole or a tail of it)
  // survives the move between the two.
  const std::string longText = "Agents of the second floor, evening shift";
  // (15 bytes are the most kept in place, 16 go to the heap.)
  for (const std::string& text : {std::string("Servers"), longText, std::string(15, 'f'), std::string(16, 's')}) {
    n.SetText(text.c_str());
    n.SetText(n.GetText());
    EXPECT_EQ(n.GetText(), text);
    n.SetText(n.GetText() + 1);
    EXPECT_EQ(n.GetText(), text.substr(1));
  }
  n.SetText(LPSTR_TEXTCALLBACK);
  EXPECT_EQ(n.GetText(), LPSTR_TEXTCALLBACK);
  auto* cb = new _Node;
  cb->SetText(LPSTR_TEXTCALLBACK);
  delete cb;
}

TEST(TreeNode, SkippedLevelJoinsGrandchildren) {
  // Top ─ g1 ─ x, y ; g2 ─ z : skipping level 1 shows x y z as one chain under the top.
  auto* top = new _Node;
  auto* g1 = new Probe("g1");
  auto* g2 = new Probe("g2");
  auto* x = new Probe("x");
  auto* y = new Probe("y");
  auto* z = new Probe("z");
  top->AddChild(g1, SECTreeNode::Last());
  top->AddChild(g2, SECTreeNode::Last());
  g1->AddChild(x, SECTreeNode::Last());
  g1->AddChild(y, SECTreeNode::Last());
  g2->AddChild(z, SECTreeNode::Last());
  EXPECT_EQ(Name(top->GetFirstChild()), "g1");
  top->SetSkippedLevel(1);
  EXPECT_EQ(Name(top->GetFirstChild()), "x");
  EXPECT_EQ(Name(y->GetNextSibling()), "z");
  EXPECT_EQ(Name(z->GetPrevSibling()), "y");
  EXPECT_EQ(z->GetParent(), top);
  EXPECT_EQ(Name(x->GetPrevSibling()), "-");
  EXPECT_EQ(z->GetNextSibling(), nullptr);
  top->SetSkippedLevel(0);
  EXPECT_EQ(Name(z->GetParent()), "g2");
  delete top;
}

}  // namespace

TEST(TreeNode, AppendingFollowsTheLastChildThroughUnlinksAndInserts) {
  // Each step changes the chain, then x is appended: it must land at the end whatever the step did to the tail.
  struct Case {
    const char* what;
    std::function<void(Fixture&)> step;
    const char* want;
  } cases[] = {
      {"unlink the last", [](Fixture& f) { f.a2->Unlink(); delete f.a2; }, "a1x"},
      {"unlink the first", [](Fixture& f) { f.a1->Unlink(); delete f.a1; }, "a2x"},
      {"unlink both", [](Fixture& f) { f.a1->Unlink(); f.a2->Unlink(); delete f.a1; delete f.a2; }, "x"},
      {"insert after the last", [](Fixture& f) { f.a->AddChild(new Probe("y"), f.a2); }, "a1a2yx"},
      {"insert after the first", [](Fixture& f) { f.a->AddChild(new Probe("y"), f.a1); }, "a1ya2x"},
      {"insert first", [](Fixture& f) { f.a->AddChild(new Probe("y"), SECTreeNode::kFirst); }, "ya1a2x"},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.step(f);
    f.a->AddChild(new Probe("x"), SECTreeNode::Last());
    EXPECT_EQ(Chain(*f.a), c.want) << c.what;
  }
}

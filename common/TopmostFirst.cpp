/*
 * Searches a node tree depth first from front to back, and the first accepted node ends the whole
 * search through the nested returns.
 */
#include "common/TopmostFirst.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace topmost_first {

bool walk(Node* root, const std::function<bool(Node*)>& visit,
          const std::function<bool(Node*)>& enter) {
    // A hidden node hides its whole subtree, so neither callback is asked about it.
    if (!root->isVisible())
        return false;
    // Raw pointers, sorted apart from the node's own list: the callbacks must not destroy nodes
    // during the walk.
    std::vector<Node*> children;
    if (!enter || enter(root))
        for (auto& c : root->getChildren())
            children.push_back(c.get());
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    // One iterator serves both loops, the second going on where the first stopped. Children with z
    // 2, 0 and -1 are met as 2, 0, the root itself, then -1; among equal z the later child comes
    // first.
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->getLocalZOrder() >= 0; ++it)
        if (walk(*it, visit, enter))
            return true;
    if (visit(root))
        return true;
    for (; it != children.rend(); ++it)
        if (walk(*it, visit, enter))
            return true;
    return false;
}

bool visibleUpTheTree(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

} // namespace topmost_first

// Ownership through RefPtr: a handle keeps its object alive, the last handle frees it, and no
// raw pointer can be taken from a factory's temporary without saying so.
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using engine::makeRef;
using engine::Ref;
using engine::RefPtr;

// `Node* n = Node::create();` would leave n pointing at a freed node: it must not compile.
static_assert(!std::is_convertible_v<RefPtr<engine::Node>, engine::Node*>);
static_assert(!std::is_convertible_v<RefPtr<engine::Node>, bool>);
static_assert(std::is_constructible_v<bool, RefPtr<engine::Node>>);
static_assert(std::is_convertible_v<engine::Node*, RefPtr<engine::Node>>);

// Counts its own destructions so a test can see exactly when it is freed.
class Counted : public Ref {
  public:
    explicit Counted(int* freed) : freed_(freed) {}
    ~Counted() override { ++*freed_; }

  private:
    int* freed_;
};

class Derived : public Counted {
  public:
    using Counted::Counted;
};

TEST(RefPtrOwnership, GivenAFactoryResultThenItsHandleIsTheOnlyReference) {
    int freed = 0;
    auto* raw = new Counted(&freed);
    EXPECT_EQ(raw->getReferenceCount(), 0u); // nobody owns it yet
    RefPtr<Counted> adopted(raw);
    EXPECT_EQ(adopted->getReferenceCount(), 1u);
    auto made = makeRef<Counted>(&freed);
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_EQ(engine::Node::create()->getReferenceCount(), 1u);
}

TEST(RefPtrOwnership, WhenTheLastHandleGoesThenTheObjectIsFreedAndNotBefore) {
    int freed = 0;
    auto first = makeRef<Counted>(&freed);
    {
        RefPtr<Counted> copy = first;
        RefPtr<Counted> fromRaw(first.get()); // intrusive: shares the one count, no second owner
        EXPECT_EQ(first->getReferenceCount(), 3u);
        first.reset();
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(freed, 0);
        EXPECT_EQ(copy->getReferenceCount(), 2u);
    }
    EXPECT_EQ(freed, 1);
}

TEST(RefPtrOwnership, WhenAHandleIsMovedOrReassignedThenCountsFollowTheObjects) {
    int freed = 0;
    auto a = makeRef<Counted>(&freed);
    Counted* held = a.get();
    RefPtr<Counted> moved = std::move(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(moved.get(), held);
    EXPECT_EQ(held->getReferenceCount(), 1u);

    RefPtr<Counted>& same = moved;
    moved = same; // assigning a handle to itself keeps the object
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);

    moved = makeRef<Counted>(&freed); // the old object loses its only owner
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(moved->getReferenceCount(), 1u);
    moved = nullptr;
    EXPECT_EQ(freed, 2);
}

TEST(RefPtrOwnership, GivenHandlesAndPointersThenComparisonsLookAtTheObjectHeld) {
    int freed = 0;
    RefPtr<Derived> derived = makeRef<Derived>(&freed);
    RefPtr<Counted> base = derived; // converts up, one more owner of the same object
    RefPtr<Counted> other = makeRef<Counted>(&freed);
    RefPtr<Counted> empty;

    EXPECT_TRUE(base == derived && derived == base);
    EXPECT_TRUE(base != other && other != base);
    EXPECT_TRUE(base == derived.get() && derived.get() == base);
    EXPECT_TRUE(base != other.get() && other.get() != base);
    EXPECT_TRUE(empty == nullptr && nullptr == empty);
    EXPECT_TRUE(base != nullptr && nullptr != base);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(base);
    EXPECT_EQ(derived->getReferenceCount(), 2u);
}

} // namespace

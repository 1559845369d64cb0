// The pooled lists CRZListT and CRZListP.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RZBase/RZListT"

namespace {

// Records the elements released, in order.
class RecordingList : public CRZListT<int*> {
public:
    using CRZListT<int*>::CRZListT;
    ~RecordingList() override { RemoveAll(); }
    std::vector<int*> released;

protected:
    void FreeElement(int*& element) override { released.push_back(element); }
};

template <class List>
std::vector<int*> Elements(const List& list) {
    std::vector<int*> out;
    for (auto* node = list.GetHead(); node; node = node->next) out.push_back(node->element);
    return out;
}

TEST(PooledList, AppendsInOrderAcrossBlocks) {
    int values[40];
    RecordingList list;
    EXPECT_EQ(list.GetBlockSize(), 16u);
    std::vector<int*> expected;
    std::vector<CRZListT<int*>::Node*> nodes;
    for (int& v : values) {
        auto* node = list.AddTail(&v);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->element, &v);
        EXPECT_EQ(list.GetTail(), node);
        nodes.push_back(node);
        expected.push_back(&v);
    }
    EXPECT_EQ(list.GetCount(), 40u);
    EXPECT_EQ(Elements(list), expected);
    // Backward links match the forward ones.
    std::vector<int*> backward;
    for (auto* node = list.GetTail(); node; node = node->prev) backward.insert(backward.begin(), node->element);
    EXPECT_EQ(backward, expected);
    // The nodes of one block are taken in order.
    for (size_t i = 1; i < 16; ++i) EXPECT_EQ(nodes[i], nodes[i - 1] + 1);

    list.RemoveAll();
    EXPECT_EQ(list.released, expected);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);

    // Usable again after RemoveAll; the destructor releases what is left.
    ASSERT_NE(list.AddTail(&values[0]), nullptr);
    EXPECT_EQ(Elements(list), std::vector<int*>{&values[0]});
}

TEST(PooledList, PlainListLeavesItsElements) {
    int values[20];
    {
        CRZListT<int*> list(4);
        for (int& v : values) ASSERT_NE(list.AddTail(&v), nullptr);
        EXPECT_EQ(list.GetCount(), 20u);
    }  // freeing these stack elements would be caught by the sanitizers
    CRZListT<int*> list(4);
    list.AddTail(&values[0]);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PooledList, OwningListFreesItsElements) {
    {
        CRZListP<int*> list;
        for (int i = 0; i < 33; ++i) {
            int* element = static_cast<int*>(std::malloc(sizeof(int)));
            *element = i;
            ASSERT_NE(list.AddTail(element), nullptr);
        }
        int i = 0;
        for (int* element : Elements(list)) EXPECT_EQ(*element, i++);
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0u);
        list.AddTail(static_cast<int*>(std::malloc(sizeof(int))));
    }  // a leak here is caught by the leak checker
    {
        CRZListP<int*> modeTwo(16, true, 2);  // releases like mode 1
        for (int i = 0; i < 3; ++i) ASSERT_NE(modeTwo.AddTail(static_cast<int*>(std::malloc(sizeof(int)))), nullptr);
    }
    // Not owning, or a delete mode that releases nothing: the elements stay.
    int kept[3];
    CRZListP<int*> notOwning(16, false, 1);
    CRZListP<int*> modeZero(16, true, 0);
    CRZListP<int*> modeThree(16, true, 3);
    for (int& v : kept) {
        notOwning.AddTail(&v);
        modeZero.AddTail(&v);
        modeThree.AddTail(&v);
    }
    notOwning.RemoveAll();
    modeZero.RemoveAll();
    modeThree.RemoveAll();
}

TEST(PooledList, BlocksOfNoNodeGiveNone) {
    int value = 0;
    RecordingList list(0);
    EXPECT_EQ(list.AddTail(&value), nullptr);
    EXPECT_EQ(list.AddTail(&value), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHead(), nullptr);
    list.RemoveAll();
    EXPECT_TRUE(list.released.empty());
}

}  // namespace

// Issuing, finding and retiring handle values in both map kinds.

#include "ODBC/Driver/HandleMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace HandleMapTestScope
{

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    struct Thing : public ObjectWithHandle
    {
        int m_handleSetCalls = 0;
        void OnHandleSet() override { ++m_handleSetCalls; }
    };

    struct Other : public ObjectWithHandle
    {
    };

    void* H(std::uintptr_t in_value) { return reinterpret_cast<void*>(in_value); }
}

TEST(HandleMapTest, GeneratedValuesAreSharedAcrossKindsAndReusedOldestFirst)
{
    HandleGenerator<void*> generator;
    GeneratedHandleMap<Thing> things(&generator);
    GeneratedHandleMap<Other> others(&generator);
    std::vector<Thing> objects(8);
    Other other;

    EXPECT_EQ(H(1), things.GenerateHandle(&objects[0]));
    EXPECT_EQ(H(2), others.GenerateHandle(&other));
    for (int i = 1; i < 7; ++i)
    {
        EXPECT_EQ(H(i + 2), things.GenerateHandle(&objects[i]));
    }
    EXPECT_EQ(H(3), objects[1].GetHandle());
    EXPECT_EQ(1, objects[1].m_handleSetCalls);

    // A value of one kind is not a handle of another.
    EXPECT_EQ(nullptr, things.MapHandle(H(2)));
    EXPECT_EQ(&other, others.MapHandle(H(2)));
    EXPECT_EQ(nullptr, things.MapHandle(nullptr));
    EXPECT_EQ(nullptr, things.MapHandle(H(100)));

    things.RemoveHandle(H(5));
    things.RemoveHandle(H(3));
    things.RemoveHandle(H(7));
    EXPECT_EQ(nullptr, things.MapHandle(H(5)));
    EXPECT_EQ(H(5), others.GenerateHandle(&other));
    EXPECT_EQ(H(3), things.GenerateHandle(&objects[7]));
    EXPECT_EQ(H(7), others.GenerateHandle(&other));
    EXPECT_EQ(H(9), things.GenerateHandle(&objects[2]));
    EXPECT_EQ(&objects[7], things.MapHandle(H(3)));
}

TEST(HandleMapTest, AddressMapFindsOnlyLiveObjects)
{
    PointerToHandleMap<Thing> things;
    PointerToHandleMap<Other> others;
    Thing thing;
    Other other;
    void* handle = things.GenerateHandle(&thing);
    EXPECT_EQ(static_cast<void*>(&thing), handle);
    others.GenerateHandle(&other);
    EXPECT_EQ(&thing, things.MapHandle(handle));
    // Another kind's handle, a made-up value and a retired one find nothing.
    EXPECT_EQ(nullptr, things.MapHandle(&other));
    EXPECT_EQ(nullptr, things.MapHandle(H(0x1234)));
    things.RemoveHandle(handle);
    EXPECT_EQ(nullptr, things.MapHandle(handle));
}

TEST(HandleMapTest, AddressMapForgetsRememberedLookupsOnceAHandleIsRetired)
{
    std::optional<PointerToHandleMap<Thing>> things;
    things.emplace();
    Thing thing;
    void* handle = things->GenerateHandle(&thing);
    ASSERT_EQ(&thing, things->MapHandle(handle));
    ASSERT_EQ(&thing, things->MapHandle(handle));

    // Retired on another thread: this thread's remembered lookup no longer answers.
    std::thread([&]() { things->RemoveHandle(handle); }).join();
    EXPECT_EQ(nullptr, things->MapHandle(handle));

    // A new map in the old one's place does not know the old map's handles.
    things->GenerateHandle(&thing);
    ASSERT_EQ(&thing, things->MapHandle(handle));
    PointerToHandleMap<Thing>* old = &*things;
    things.emplace();
    ASSERT_EQ(old, &*things);
    EXPECT_EQ(nullptr, things->MapHandle(handle));
}

// Neighbouring objects share the remembered slots: each lookup still finds its own object, and a
// retired one is forgotten whichever handle its slot holds.
TEST(HandleMapTest, AddressMapTellsNeighboursApart)
{
    PointerToHandleMap<Thing> things;
    std::vector<Thing> objects(300);
    for (Thing& object : objects)
    {
        things.GenerateHandle(&object);
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        for (Thing& object : objects)
        {
            ASSERT_EQ(&object, things.MapHandle(&object));
        }
    }
    for (size_t i = 0; i < objects.size(); i += 2)
    {
        things.RemoveHandle(&objects[i]);
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ((0 == i % 2) ? nullptr : &objects[i], things.MapHandle(&objects[i]));
        // Made-up values inside a live object are not handles.
        EXPECT_EQ(nullptr, things.MapHandle(reinterpret_cast<char*>(&objects[i]) + 8));
    }
}

TEST(HandleMapTest, RetiringANeverIssuedValueEndsTheProcess)
{
    EXPECT_DEATH(
        {
            HandleGenerator<void*> generator;
            generator.GenerateHandle();
            generator.RemoveHandle(H(2));
        },
        "Freeing handle 0x2 that was never generated");
}

TEST(HandleMapTest, ConcurrentIssueAndRetireNeverShareAValue)
{
    HandleGenerator<void*> generator;
    GeneratedHandleMap<Thing> things(&generator);
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 2000;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(THREADS, 0);
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back([&, t]() {
            std::vector<Thing> objects(4);
            for (int round = 0; round < ROUNDS; ++round)
            {
                for (Thing& object : objects)
                {
                    things.GenerateHandle(&object);
                }
                for (Thing& object : objects)
                {
                    mismatches[t] += (things.MapHandle(object.GetHandle()) != &object) ? 1 : 0;
                    things.RemoveHandle(object.GetHandle());
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < THREADS; ++t)
    {
        EXPECT_EQ(0, mismatches[t]);
    }
    // At most THREADS x 4 handles were live at once, so no larger value was ever minted.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(generator.GenerateHandle()), static_cast<std::uintptr_t>(THREADS * 4));
}
}  // namespace HandleMapTestScope

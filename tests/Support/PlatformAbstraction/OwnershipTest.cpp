/*
 * Checks which object is deleted, by whom and when, for the owning pointers and containers, the
 * reference-counted bases with SharedPtr, and the singleton holder. Most of the test types append
 * their id to g_destroyed in their destructor, so comparing that list shows both what has gone and
 * in which order. Inner blocks end lifetimes early, letting a test look at the list afterwards.
 * Misuse of a reference count ends the process, so those cases run as death tests.
 */
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/UnsafeSharedObjectT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Talvo::Support;

namespace
{
    // Records the ids of destroyed objects, in order.
    std::vector<int> g_destroyed;

    struct Tracked
    {
        explicit Tracked(int in_id) : m_id(in_id) {}
        // Virtual because an AutoPtr<Tracked> may hold a DerivedTracked and deletes it through the
        // base pointer.
        virtual ~Tracked() { g_destroyed.push_back(m_id); }
        int m_id;
    };

    struct DerivedTracked : Tracked
    {
        explicit DerivedTracked(int in_id) : Tracked(in_id) {}
    };

    struct SharedTracked : UnsafeSharedObject
    {
        explicit SharedTracked(int in_id) : m_id(in_id) {}
        ~SharedTracked() override { g_destroyed.push_back(m_id); }
        int m_id;
    };

    // Exposes the count so a test can place it at its limits.
    struct SharedAtLimit : UnsafeSharedObject
    {
        // Writes the count directly, since reaching the largest value through Retain calls would
        // take far too long.
        void SetCount(talvo_size_t in_count) { m_refCount = in_count; }
    };

    struct ThreadShared : ThreadSafeSharedObject
    {
        explicit ThreadShared(int in_id) : m_id(in_id) {}
        ~ThreadShared() override { g_destroyed.push_back(m_id); }
        // Serves to reach the limit, and also to bring a kept object's count back to zero so that
        // it can be deleted.
        void SetCount(talvo_uint32 in_count) { m_refCount = in_count; }
        talvo_uint32 Count() const { return GetRefCount(); }
        int m_id;
    };

    // Keeps itself alive on the last release, as a pooling subclass would.
    struct Recycled : ThreadSafeSharedObject
    {
        // Does not delete the object, so one can live on the stack and be retained again after its
        // count reached zero.
        void OnFinalRelease() const override { ++m_finalReleases; }
        mutable int m_finalReleases = 0;
    };

    // Has no reference count itself. UnsafeSharedObjectT<ExprBase> adds one on top of it and
    // passes the id through to this constructor.
    struct ExprBase
    {
        explicit ExprBase(int in_id) : m_id(in_id) {}
        virtual ~ExprBase() { g_destroyed.push_back(m_id); }
        int m_id;
    };

    struct Expr : UnsafeSharedObjectT<ExprBase>
    {
        explicit Expr(int in_id) : UnsafeSharedObjectT<ExprBase>(in_id) {}
        void SetCount(talvo_size_t in_count) { m_refCount = in_count; }
    };

    class OwnershipTest : public ::testing::Test
    {
    protected:
        // The list is a global shared by the tests, so ids left by an earlier one must go before a
        // comparison.
        void SetUp() override { g_destroyed.clear(); }
    };
}

// Both pointers are passed around by value in hot paths: one pointer field each, no deleter state.
static_assert(sizeof(AutoPtr<Tracked>) == sizeof(Tracked*), "AutoPtr holds one pointer");
static_assert(sizeof(SharedPtr<SharedTracked>) == sizeof(SharedTracked*), "SharedPtr holds one pointer");

TEST_F(OwnershipTest, AutoPtrOwnsAndHandsOver)
{
    {
        AutoPtr<Tracked> first(new Tracked(1));
        AutoPtr<Tracked> second(std::move(first));
        EXPECT_TRUE(first.IsNull());
        EXPECT_EQ(1, second->m_id);

        // Ownership passes from a pointer to the derived type to one of the base type, and the
        // emptied temporary deletes nothing.
        AutoPtr<Tracked> fromDerived(AutoPtr<DerivedTracked>(new DerivedTracked(2)));
        second = std::move(fromDerived); // deletes 1
        EXPECT_EQ((std::vector<int>{1}), g_destroyed);

        second.Attach(second.Get()); // attaching the held object keeps it
        EXPECT_EQ((std::vector<int>{1}), g_destroyed);

        // Detach gives the object up without deleting it, so the caller must do so. That is how 2
        // enters the list.
        Tracked* detached = second.Detach();
        EXPECT_TRUE(second.IsNull());
        delete detached;

        AutoPtr<Tracked> cleared(new Tracked(3));
        cleared.Clear();
        EXPECT_TRUE(cleared.IsNull());

        AutoPtr<Tracked> empty;
        AutoPtr<Tracked> last(new Tracked(4));
    }
    // Only the 4 is added at the end of the block, by last. The other pointers are null by then
    // and their destructors add nothing.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), g_destroyed);
}

TEST_F(OwnershipTest, AutoArrayPtrKeepsLengthWithArray)
{
    AutoArrayPtr<unsigned char> bytes(4);
    EXPECT_EQ(4u, bytes.GetLength());
    EXPECT_EQ(0, bytes[3]); // value-initialised

    AutoArrayPtr<unsigned char> moved(std::move(bytes));
    EXPECT_TRUE(bytes.IsNull());
    // The length goes with the array: a moved-from pointer must not report 4 elements it no longer
    // has.
    EXPECT_EQ(0u, bytes.GetLength());
    EXPECT_EQ(4u, moved.GetLength());

    moved = std::move(moved); // self-move keeps the array
    EXPECT_EQ(4u, moved.GetLength());
    EXPECT_FALSE(moved.IsNull());

    moved.Reallocate(10);
    EXPECT_EQ(10u, moved.GetLength());
    // A length of zero leaves a null pointer, not an allocated array without elements.
    moved.Reallocate(0);
    EXPECT_TRUE(moved.IsNull());
    EXPECT_EQ(0u, moved.GetLength());

    AutoArrayPtr<char> adopted(new char[3], 3);
    // Detach resets the stored length as well, so the caller has to remember the 3 in order to
    // attach the array again.
    char* raw = adopted.Detach();
    EXPECT_EQ(0u, adopted.GetLength());
    adopted.Attach(raw, 3);
    EXPECT_EQ(3u, adopted.GetLength());
    adopted.Attach(nullptr, 7); // a null array has no length
    EXPECT_EQ(0u, adopted.GetLength());
}

TEST_F(OwnershipTest, AutoVectorTakesOwnershipIncludingNull)
{
    {
        AutoVector<Tracked> vector;
        AutoPtr<Tracked> one(new Tracked(1));
        AutoPtr<Tracked> none;
        vector.TakeOwnership(one);
        // A null pointer is stored as an element of its own and not skipped, so the size becomes 2
        // and later elements start at index 2.
        vector.TakeOwnership(none);
        EXPECT_TRUE(one.IsNull());
        ASSERT_EQ(2u, vector.size());
        EXPECT_EQ(nullptr, vector[1]);

        vector.push_back(new Tracked(2));
        AutoVector<Tracked> more;
        more.push_back(new Tracked(3));
        more.push_back(new Tracked(4));
        // Appends the elements of the other vector in their order and empties it. The slots are
        // now 1, null, 2, 3, 4.
        vector.TakeOwnership(more);
        EXPECT_TRUE(more.empty());
        EXPECT_EQ(5u, vector.size());

        vector.TakeOwnership(vector); // taking from itself changes nothing
        EXPECT_EQ(5u, vector.size());

        // The slot stays behind as null instead of being closed, so the indexes of the later
        // elements do not shift.
        Tracked* detached = vector.Detach(2);
        EXPECT_EQ(2, detached->m_id);
        EXPECT_EQ(nullptr, vector[2]);
        delete detached;
        // With five slots the last valid index is 4. An index equal to the size throws and leaves
        // the vector as it was.
        EXPECT_THROW(vector.Detach(5), std::runtime_error);
        EXPECT_EQ((std::vector<int>{2}), g_destroyed);
    }
    // Destruction deletes first to last.
    EXPECT_EQ((std::vector<int>{2, 1, 3, 4}), g_destroyed);
}

TEST_F(OwnershipTest, AutoVectorClearAndEraseDelete)
{
    AutoVector<Tracked> vector;
    for (int id = 1; id <= 4; ++id)
    {
        vector.push_back(new Tracked(id));
    }
    // Deletes the object with id 2 and closes the gap, so id 3 moves to index 1. This differs from
    // Detach, which leaves a null slot.
    vector.erase(vector.begin() + 1);
    EXPECT_EQ((std::vector<int>{2}), g_destroyed);
    EXPECT_EQ(3, vector[1]->m_id);

    AutoVector<Tracked> moved(std::move(vector));
    EXPECT_TRUE(vector.empty());
    // Only the vector that received the elements deletes them, each once and from first to last,
    // which adds 1, 3, 4 after the 2.
    moved.clear();
    EXPECT_EQ((std::vector<int>{2, 1, 3, 4}), g_destroyed);
    EXPECT_TRUE(moved.empty());
}

TEST_F(OwnershipTest, AutoValueMapInsertOrUpdateHandsBackReplacedValue)
{
    {
        AutoValueMap<int, Tracked> map;
        // A null result means that the key was new and nothing was replaced.
        EXPECT_TRUE(MapUtilities::InsertOrUpdate(map, 5, AutoPtr<Tracked>(new Tracked(50))).IsNull());
        EXPECT_TRUE(MapUtilities::InsertOrUpdate(map, 1, AutoPtr<Tracked>(new Tracked(10))).IsNull());

        AutoPtr<Tracked> replaced = MapUtilities::InsertOrUpdate(map, 5, AutoPtr<Tracked>(new Tracked(51)));
        ASSERT_FALSE(replaced.IsNull());
        EXPECT_EQ(50, replaced->m_id);
        EXPECT_EQ(51, map.Get(5)->m_id);
        EXPECT_TRUE(g_destroyed.empty()); // the caller decides when the replaced value goes

        // Storing the held value again must not hand it back for deletion.
        Tracked* held = map.Get(1);
        // For a moment the map and the argument hold the same object. The call must empty the
        // argument without deleting, or the temporary would destroy what the map still points to.
        EXPECT_TRUE(MapUtilities::InsertOrUpdate(map, 1, AutoPtr<Tracked>(held)).IsNull());
        EXPECT_EQ(held, map.Get(1));

        EXPECT_EQ(nullptr, map.Get(7));
        EXPECT_FALSE(map.Erase(7));
        // Erase deletes the value as well as removing the key, so 10 is the first id in the list.
        EXPECT_TRUE(map.Erase(1));
        EXPECT_EQ(1u, map.size());
    }
    // Locals are destroyed in reverse order of declaration, so replaced deletes 50 before the map
    // deletes its remaining 51.
    EXPECT_EQ((std::vector<int>{10, 50, 51}), g_destroyed);
}

TEST_F(OwnershipTest, SharedPtrCountsReferences)
{
    {
        SharedPtr<SharedTracked> first(new SharedTracked(1));
        {
            SharedPtr<SharedTracked> copy(first);
            SharedPtr<SharedTracked> assigned;
            assigned = copy;
            SharedPtr<SharedTracked> moved(std::move(assigned));
            // The moved-from pointer is null, so its destructor does not give back a reference
            // that now belongs to moved.
            EXPECT_TRUE(assigned.IsNull());
            EXPECT_TRUE(moved == first);
        }
        EXPECT_TRUE(g_destroyed.empty());

        SharedPtr<SharedTracked> nullPtr;
        // Copying a null pointer must not try to retain anything.
        SharedPtr<SharedTracked> nullCopy(nullPtr);
        EXPECT_TRUE(nullCopy.IsNull());
    }
    EXPECT_EQ((std::vector<int>{1}), g_destroyed);
}

TEST_F(OwnershipTest, SharedPtrResetRetainsBeforeRelease)
{
    // The only reference to the object is the one being replaced: releasing first would delete
    // the object before it is retained again.
    SharedPtr<SharedTracked> pointer(new SharedTracked(1));
    pointer.Reset(pointer.Get());
    EXPECT_TRUE(g_destroyed.empty());
    EXPECT_EQ(1, pointer->m_id);

    pointer = pointer; // self-assignment likewise
    EXPECT_TRUE(g_destroyed.empty());

    pointer.Reset(new SharedTracked(2));
    EXPECT_EQ((std::vector<int>{1}), g_destroyed);
    pointer.Reset();
    EXPECT_EQ((std::vector<int>{1, 2}), g_destroyed);
}

TEST_F(OwnershipTest, ReleaseReturnsRemainingCount)
{
    // Used without a SharedPtr. A new object starts at a count of zero, so each reference has to
    // be taken by hand.
    SharedTracked* object = new SharedTracked(1);
    object->Retain();
    object->Retain();
    EXPECT_EQ(1u, object->Release());
    // This call deletes the object and still returns 0, so the object must not be touched
    // afterwards.
    EXPECT_EQ(0u, object->Release());
    EXPECT_EQ((std::vector<int>{1}), g_destroyed);
}

TEST_F(OwnershipTest, UnsafeSharedObjectTDeletesWithLastReference)
{
    {
        SharedPtr<Expr> first(new Expr(7));
        SharedPtr<Expr> second = first;
        // Gives up one of two references. The object lives on through second until the block ends.
        first.Reset();
        EXPECT_TRUE(g_destroyed.empty());
    }
    EXPECT_EQ((std::vector<int>{7}), g_destroyed);
}

TEST_F(OwnershipTest, ThreadSafeCountSurvivesConcurrentUse)
{
    SharedPtr<ThreadShared> shared(new ThreadShared(9));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // Four threads make 40000 retain and release pairs on one count. A lost update would
        // either delete the object early or leave it alive after the final Reset.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i)
            {
                SharedPtr<ThreadShared> copy(shared);
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // The threads must be finished before shared is reset, because they hold it by reference,
        // and before g_destroyed is read, because that list has no lock.
        thread.join();
    }
    EXPECT_TRUE(g_destroyed.empty());
    shared.Reset();
    EXPECT_EQ((std::vector<int>{9}), g_destroyed);
}

TEST_F(OwnershipTest, KeptObjectIsNeitherCountedNorDeleted)
{
    ThreadShared* kept = new ThreadShared(4);
    // This reference is taken before KeepForever, so the count then stays at 1 whatever the
    // pointers below do.
    kept->Retain();
    kept->KeepForever();
    {
        SharedPtr<ThreadShared> first(kept);
        SharedPtr<ThreadShared> copy(first);
        copy.Reset(kept);
        EXPECT_EQ(1u, kept->Count());
    }
    EXPECT_EQ(1u, kept->Release());
    EXPECT_EQ(1u, kept->Release()) << "more releases than references end nothing either";
    EXPECT_TRUE(g_destroyed.empty());
    // The destructor insists on a count of zero, and Release no longer lowers it. Without this
    // line the delete would end the process.
    kept->SetCount(0);
    delete kept;
}

TEST_F(OwnershipTest, FinalReleaseCanBeOverridden)
{
    // Can be a local variable only because the final release does not delete it. Its count is back
    // at zero at the end, as the base destructor demands.
    Recycled recycled;
    recycled.Retain();
    EXPECT_EQ(0u, recycled.Release());
    EXPECT_EQ(1, recycled.m_finalReleases);
    recycled.Retain(); // handed out again after the final release
    EXPECT_EQ(0u, recycled.Release());
    EXPECT_EQ(2, recycled.m_finalReleases);
}

TEST_F(OwnershipTest, CopiedSharedObjectStartsUnshared)
{
    SharedPtr<SharedTracked> original(new SharedTracked(1));
    // The copy takes over the id but not the count. If it began at the original's 1, giving up
    // copyPointer would leave one reference and the copy would never be deleted.
    SharedTracked* copy = new SharedTracked(*original);
    SharedPtr<SharedTracked> copyPointer(copy);
    copyPointer.Reset(); // deletes the copy although the original is still referenced
    // Original and copy both have id 1. A single entry shows that just the copy has gone so far.
    EXPECT_EQ((std::vector<int>{1}), g_destroyed);
}

TEST(OwnershipDeathTest, ReferenceCountMisuseEndsProcess)
{
    // The statement runs in a child process, so the death does not stop the test run. One more
    // Retain would wrap the largest value round to zero, and the assertion on the incremented
    // count catches that.
    EXPECT_DEATH(
        {
            SharedAtLimit object;
            object.SetCount(std::numeric_limits<talvo_size_t>::max());
            object.Retain();
        },
        "called from Retain\\(\\) .*Assertion Failed: \\+\\+m_refCount\n");
    // The object leaves its scope with one reference still held, which the destructor refuses.
    EXPECT_DEATH(
        {
            SharedAtLimit object;
            object.Retain();
        },
        "called from ~UnsafeSharedObject\\(\\) .*Assertion Failed: !m_refCount\n");
    // Nothing was retained, so the count is already zero and a release would wrap it to the
    // largest value.
    EXPECT_DEATH(
        {
            SharedAtLimit object;
            object.Release();
        },
        "called from Release\\(\\) .*Assertion Failed: m_refCount\n");
    // The template base tests for the limit before it increments, so its message names a
    // comparison instead of the increment.
    EXPECT_DEATH(
        {
            Expr expr(1);
            expr.SetCount(TALVO_SIZE_MAX);
            expr.Retain();
        },
        "called from Retain\\(\\) .*Assertion Failed: m_refCount != TALVO_SIZE_MAX\n");
    EXPECT_DEATH(
        {
            Expr expr(1);
            expr.Release();
        },
        "called from Release\\(\\) .*Assertion Failed: m_refCount\n");
    EXPECT_DEATH(
        {
            ThreadShared object(1);
            object.SetCount(std::numeric_limits<talvo_uint32>::max());
            object.Retain();
        },
        "called from Retain\\(\\) .*Assertion Failed: \\+\\+m_refCount\n");
    // Again an object destroyed while referenced, but with an atomic count, so the expression in
    // the message is a load.
    EXPECT_DEATH(
        {
            ThreadShared object(1);
            object.Retain();
        },
        "Assertion Failed: !m_refCount.load\\(std::memory_order_relaxed\\)\n");
}

namespace
{
    // Needs no reference count, as the holder deletes the one instance it has.
    struct Service
    {
        explicit Service(int in_id) : m_id(in_id) {}
        ~Service() { g_destroyed.push_back(m_id); }
        int m_id;
    };
}

TEST_F(OwnershipTest, SingletonReplacementDeletesTheOldInstance)
{
    // The instance is static, so it outlasts the test unless it is deleted. The first check relies
    // on none having been set for this type.
    typedef SingletonWrapperT<Service> Holder;
    try
    {
        // Asking before an instance has been set throws instead of returning null, so callers of
        // GetInstance do not get a null pointer.
        Holder::GetInstance();
        FAIL() << "nothing thrown";
    }
    catch (const std::runtime_error& e)
    {
        // The exception is caught by hand to look at its text, which begins with the place of the
        // assertion and also contains the failed expression.
        const std::string text = e.what();
        EXPECT_EQ(0u, text.find("Assertion Failed at GetInstance:"));
        EXPECT_NE(std::string::npos, text.find(": s_instance"));
    }
    try
    {
        // Null is refused, so SetInstance cannot be used to clear the holder. DeleteInstance does
        // that.
        Holder::SetInstance(nullptr);
        FAIL() << "nothing thrown";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_EQ(0u, text.find("Assertion Failed at SetInstance:"));
        EXPECT_NE(std::string::npos, text.find(": in_instance"));
    }

    Holder::SetInstance(new Service(1));
    EXPECT_EQ(1, Holder::GetInstance()->m_id);
    // The holder owns what it is given: replacing the instance deletes the previous one at once,
    // so pointers obtained earlier from GetInstance are no longer valid.
    Holder::SetInstance(new Service(2));
    EXPECT_EQ((std::vector<int>{1}), g_destroyed);
    // The old and new pointers are the same here, so deleting the old one would leave the holder
    // with a destroyed instance.
    Holder::SetInstance(Holder::GetInstance()); // setting the held one again keeps it
    EXPECT_EQ((std::vector<int>{1}), g_destroyed);
    EXPECT_EQ(2, Holder::GetInstance()->m_id);

    // Deletes the instance and leaves the holder empty, so the static does not keep it after the
    // test.
    Holder::DeleteInstance();
    EXPECT_FALSE(Holder::HasInstance());
    EXPECT_EQ((std::vector<int>{1, 2}), g_destroyed);
}

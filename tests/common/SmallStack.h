#pragma once
// Runs a test body on a thread with a 1 MiB stack, the release build's figure for engine threads,
// or with the stack size given.

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>

namespace TalvoTest
{
    inline void OnSmallStack(const std::function<void()>& in_body, size_t in_stackSize = 1024 * 1024)
    {
        // A stack of our own, below a guard page: given only a size, the C library may hand the
        // thread a larger stack that an earlier thread left in its cache.
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t size = (in_stackSize + page - 1) / page * page;
        void* block = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(MAP_FAILED, block);
        ASSERT_EQ(0, mprotect(block, page, PROT_NONE));
        pthread_attr_t attributes;
        ASSERT_EQ(0, pthread_attr_init(&attributes));
        ASSERT_EQ(0, pthread_attr_setstack(&attributes, static_cast<char*>(block) + page, size));
        pthread_t thread;
        auto run = [](void* in_body) -> void* {
            (*static_cast<const std::function<void()>*>(in_body))();
            return nullptr;
        };
        ASSERT_EQ(0, pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&in_body)));
        pthread_attr_destroy(&attributes);
        ASSERT_EQ(0, pthread_join(thread, nullptr));
        munmap(block, size + page);
    }
}

#pragma once
// Runs a test body on a thread with a 1 MiB stack, the release build's figure for engine threads,
// or with the stack size given.

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>

namespace TalvoTest
{
    inline void OnSmallStack(const std::function<void()>& in_body, size_t in_stackSize = 1024 * 1024)
    {
        pthread_attr_t attributes;
        ASSERT_EQ(0, pthread_attr_init(&attributes));
        ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, in_stackSize));
        pthread_t thread;
        auto run = [](void* in_body) -> void* {
            (*static_cast<const std::function<void()>*>(in_body))();
            return nullptr;
        };
        ASSERT_EQ(0, pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&in_body)));
        pthread_attr_destroy(&attributes);
        ASSERT_EQ(0, pthread_join(thread, nullptr));
    }
}

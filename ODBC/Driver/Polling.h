#pragma once
// Waiting for a condition that no one signals.

#include <chrono>
#include <thread>

namespace Talvo
{
namespace ODBC
{
    /// Yields while in_busy holds, then sleeps a little between looks: what is waited for may be
    /// a few instructions (a handle lookup) or a long call (a fetch).
    template <typename Busy>
    void WaitWhile(Busy in_busy)
    {
        for (unsigned looks = 0; in_busy(); ++looks)
        {
            if (looks < 64)
            {
                std::this_thread::yield();
            }
            else
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }
}
}

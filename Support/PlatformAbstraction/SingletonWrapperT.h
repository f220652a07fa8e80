#pragma once
// Holder of one process-wide owned instance per type.

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
    /// Process-wide holder of at most one owned T. Filled and emptied by driver start-up and
    /// shutdown; not synchronised, so it must not change while other threads use it.
    template <typename T>
    class SingletonWrapperT
    {
    public:
        /// Takes ownership of in_instance (must not be null) and deletes the one held before.
        static void SetInstance(T* in_instance)
        {
            TALVO_ASSERT(in_instance);
            T* old = s_instance;
            s_instance = in_instance;
            // The new instance is in place first, so the old one's destructor sees a valid holder.
            if (old != in_instance)
            {
                delete old;
            }
        }

        /// The held instance; asserts that there is one.
        static T* GetInstance()
        {
            TALVO_ASSERT(s_instance);
            return s_instance;
        }

        /// Whether an instance is held.
        static bool HasInstance()
        {
            return nullptr != s_instance;
        }

        /// Deletes the held instance, if any; the holder is empty afterwards.
        static void DeleteInstance()
        {
            T* old = s_instance;
            s_instance = nullptr;
            delete old;
        }

    private:
        static T* s_instance;
    };

    template <typename T>
    T* SingletonWrapperT<T>::s_instance = nullptr;
}
}

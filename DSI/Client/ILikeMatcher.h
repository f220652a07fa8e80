#pragma once
// A compiled LIKE pattern.

namespace Talvo
{
namespace DSI
{
    /// Built once from a pattern and an escape, then asked about many values. One object serves
    /// one thread at a time (comparisons may use working buffers).
    class ILikeMatcher
    {
    public:
        virtual ~ILikeMatcher() {}

        /// Whether the in_length bytes at in_value match the pattern. Never fails.
        virtual bool Match(const void* in_value, unsigned int in_length) = 0;

    protected:
        ILikeMatcher() {}

    private:
        ILikeMatcher(const ILikeMatcher&) = delete;
        ILikeMatcher& operator=(const ILikeMatcher&) = delete;
    };
}
}

#pragma once
// Receiver of a Thread's end-of-work notice.

namespace Talvo
{
namespace Support
{
    /// Told by a Thread, on that thread, after its body has returned or thrown and its running
    /// mark has been cleared.
    class INotifiable
    {
    public:
        virtual ~INotifiable() {}

        virtual void Notify() = 0;
    };
}
}

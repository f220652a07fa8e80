#pragma once
// Told by a data-store connection when transactions begin and end.

namespace Talvo
{
namespace DSI
{
    class ITransactionStateListener
    {
    public:
        virtual ~ITransactionStateListener() {}

        virtual void NotifyBegin() = 0;
        virtual void NotifyCommit(bool in_flag) = 0;
        virtual void NotifyRollback(bool in_flag) = 0;
    };
}
}

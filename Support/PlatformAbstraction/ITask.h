#pragma once
// Work item of a ThreadPool.

namespace Talvo
{
namespace Support
{
    /// One unit of work. The pool calls Run once per posting on a worker thread and never owns
    /// the task. Run must not let an exception out: the worker ends the process if it does.
    class ITask
    {
    public:
        virtual ~ITask() {}

        virtual void Run() = 0;
    };
}
}

#pragma once
// What an execution tree was built from, which a result keeps alive, without reading it, for as
// long as it reads the execution tree.

namespace Talvo
{
namespace SQLEngine
{
    class ISourceTree
    {
    public:
        virtual ~ISourceTree() {}
    };
}
}

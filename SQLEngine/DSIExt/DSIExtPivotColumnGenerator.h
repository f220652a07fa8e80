#pragma once
// Names the result columns of a PIVOT. Its naming operation reads parse and algebra nodes and
// comes with them; the behaviour provider already owns one per data engine.

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtPivotColumnGenerator
    {
    public:
        virtual ~DSIExtPivotColumnGenerator() {}
    };
}
}

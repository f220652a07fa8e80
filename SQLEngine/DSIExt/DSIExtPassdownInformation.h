#pragma once
// Which expressions a data store could evaluate itself. The answer matters only where an
// operation-handler factory takes them, and this system has none.

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AERelationalExpr;

    class DSIExtPassdownInformation
    {
    public:
        virtual ~DSIExtPassdownInformation() {}

        virtual bool CanHandlePassdown(AEBooleanExpr*) { return true; }

        virtual bool CanHandlePassdown(AERelationalExpr*) { return true; }
    };
}
}

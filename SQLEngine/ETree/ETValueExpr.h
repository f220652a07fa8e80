#pragma once
// The base of every execution-tree value node. Value nodes are shared through SharedPtr and
// counted without atomics: a tree is used by one thread at a time.

#include "SQLEngine/Core/SEExecutionHandles.h"
#include "SQLEngine/ETree/ETNode.h"
#include "Support/PlatformAbstraction/UnsafeSharedObjectT.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    class ETColumnRef;
    class ETConvertBase;
    class ETHashAggrFnWrapper;
    class ETNativeValueExpr;
    class ETParameter;

    class ETValueExpr : public Support::UnsafeSharedObjectT<ETExpr>, public SEMaterializedValue
    {
    public:
        bool IsRelationalExpr() const override { return false; }

        bool IsValueExpr() const override { return true; }

        void Reset() override {}

        virtual void Open() = 0;

        /// False unless the node passes the mark to where its data lives.
        virtual bool MarkCell() { return false; }

        /// Writes the current value into the request's SqlData (its NULL flag and length
        /// included); true while more of a long value remains.
        virtual bool RetrieveData(Support::DataRequest& io_request) = 0;

        /// Aggregate functions take in the current row here.
        virtual void Update() {}

        /// Each of these answers the node itself in that class, and raises
        /// SEInvalidOperationException on any other node.
        virtual ETConvertBase* GetAsETConvertBase();
        virtual ETParameter* GetAsParameter();
        virtual const ETParameter* GetAsParameter() const;
        virtual ETColumnRef* GetAsColumnRef();
        virtual const ETColumnRef* GetAsColumnRef() const;
        virtual ETNativeValueExpr* GetAsNativeValueExpr();
        virtual const ETNativeValueExpr* GetAsNativeValueExpr() const;
        virtual ETHashAggrFnWrapper* GetAsHashAggrFnWrapper();
        virtual const ETHashAggrFnWrapper* GetAsHashAggrFnWrapper() const;
    };
}
}

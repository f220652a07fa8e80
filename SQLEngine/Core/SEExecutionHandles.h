#pragma once
// The execution nodes as the algebra tree holds them once materialized. Each kind of execution
// node derives from one of these, so an algebra node keeps its link to the execution tree, and
// the statement its parameter data, without naming that tree; the materializer converts back.

#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    /// A relational operator.
    class SEMaterializedRelation
    {
    public:
        /// Not owned by the caller.
        virtual DSI::IColumn* GetColumn(talvo_uint16 in_column) = 0;

        /// Whether a column reference bound to the operator reads the operator's own output
        /// columns: so do the joins that supply it; an inner join keeps the named relation's.
        virtual bool IsOutputReadByColumnReferences() const = 0;

    protected:
        virtual ~SEMaterializedRelation() {}
    };

    /// A value node.
    class SEMaterializedValue
    {
    protected:
        ~SEMaterializedValue() = default;
    };

    /// A predicate.
    class SEMaterializedCondition
    {
    protected:
        ~SEMaterializedCondition() = default;
    };

    /// One dynamic parameter's value, shared by the execution nodes made for its index.
    class SEParameterDataHandle : public Support::UnsafeSharedObject
    {
    protected:
        SEParameterDataHandle() = default;
    };
}
}

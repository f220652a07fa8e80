#pragma once
// The execution nodes behind the handles the algebra tree holds, and the statement's parameter
// data made for the execution trees.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEParameter;
    class AEStatement;

    /// The node a handle stands for; null for null. Every handle of the kind is one of these.
    inline ETRelationalExpr* ETRelationOf(SEMaterializedRelation* in_handle)
    {
        return static_cast<ETRelationalExpr*>(in_handle);
    }

    inline ETValueExpr* ETValueOf(SEMaterializedValue* in_handle)
    {
        return static_cast<ETValueExpr*>(in_handle);
    }

    inline ETBooleanExpr* ETConditionOf(SEMaterializedCondition* in_handle)
    {
        return static_cast<ETBooleanExpr*>(in_handle);
    }

    inline ETParameterData* ETParameterDataOf(SEParameterDataHandle* in_handle)
    {
        return static_cast<ETParameterData*>(in_handle);
    }

    /// The statement's data for the parameter's index, made as ETParameterData on the first
    /// request (AEStatement::GetOrCreateParameterData).
    Support::SharedPtr<ETParameterData> ETGetOrCreateParameterData(AEStatement& in_statement,
                                                                   AEParameter* in_parameter);
}
}
